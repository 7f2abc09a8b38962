#pragma once

#include "SampleFiles.h"
#include "engine/recorder/Recorder.h"

/** Turns a recorder take into a sampler sound: the silence around the sound
    trimmed (5 ms kept before it, 20 ms after), 2 ms fades at both ends (at
    most a quarter of the length each), the peak brought to -1 dBFS and the
    loudness analysed. Message thread; allocates. */
namespace RecordingFinish
{
/** -1 dBFS, the peak every finished take gets. */
constexpr float peakTarget = 0.8912509f;

/** Samples at or below this magnitude count as silence. */
constexpr float soundThreshold = 0.001f;

/** A silent take becomes a silent sample of at most this many frames. */
constexpr int silentFrames = 64;

/** Copies a take that the recorder holds (state Done) into a raw sample of
    max(written, 1) frames in two channels, named "Recording" for the input
    and "Resample" for the output. Frames the take never wrote are silent: a
    take of no frames gives one silent frame, never a stale one. */
Vespra::SampleData::Ptr copyTake (const Vespra::Recorder& recorder);

/** The finished sample of a raw take, named after it with " " and number.
    A take without sound gives min(frames, 64) cleared frames, unanalysed. */
Vespra::SampleData::Ptr finish (const Vespra::SampleData& raw, int number);
} // namespace RecordingFinish
