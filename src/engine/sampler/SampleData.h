#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace Vespra
{
/** A sound for the sampler: one or two channels of float frames. Complete
    before it is published to the audio thread and never changed afterwards. */
struct SampleData : juce::ReferenceCountedObject
{
    using Ptr = juce::ReferenceCountedObjectPtr<SampleData>;

    juce::AudioBuffer<float> buffer; // never longer than 60 seconds
    double sampleRate = 44100.0;
    juce::String name;
    juce::String path; // empty for recordings
    float normGain = 1.0f;
};
} // namespace Vespra
