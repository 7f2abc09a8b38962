#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace VespraTrims
{
/** Integrated loudness (ITU-R BS.1770, EBU R 128 gating) of a stereo render in
    LUFS; -HUGE_VAL when the render is too quiet to pass the gate. */
double integratedLoudness (const juce::AudioBuffer<float>& audio, double sampleRate);
} // namespace VespraTrims
