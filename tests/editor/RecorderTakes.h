#pragma once

#include "engine/recorder/Recorder.h"

namespace EditorTest
{
/** Leaves a finished take in the recorder as the audio thread would: the
    frames, then the count, then the state Done. The take is silent but for
    a square wave of the given level over frames soundStart..soundEnd - 1. */
inline void leaveTake (Vespra::Recorder& recorder, Vespra::Recorder::Source source, int frames, int soundStart, int soundEnd, float level)
{
    for (int channel = 0; channel < 2; ++channel)
    {
        recorder.buffer.clear (channel, 0, frames);
        for (int i = soundStart; i < soundEnd; ++i)
            recorder.buffer.setSample (channel, i, i % 2 == 0 ? level : -level);
    }
    recorder.source.store (source);
    recorder.written.store (frames);
    recorder.state.store (Vespra::Recorder::Done);
}
} // namespace EditorTest
