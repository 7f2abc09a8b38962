#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace Vespra
{
/** A sound for the sampler: one or two channels of float frames. Complete
    before it is published to the audio thread and never changed afterwards. */
struct SampleData : juce::ReferenceCountedObject
{
    using Ptr = juce::ReferenceCountedObjectPtr<SampleData>;

    juce::AudioBuffer<float> buffer;
    double sampleRate = 44100.0;
    juce::String name;
    juce::String path;
    float normGain = 1.0f;
};

/** Sound files in and out of the sampler. Message thread (or the host's state
    thread); never the audio thread. No function throws. */
namespace SampleFiles
{
    juce::AudioFormatManager& formats();

    SampleData::Ptr load (const juce::File& file, juce::String& error);
    SampleData::Ptr fromReader (juce::AudioFormatReader& reader, juce::String& error);

    /** Writes the whole sample as 24-bit; takes ownership of the stream. */
    bool write (const SampleData& sample, juce::AudioFormat& format, std::unique_ptr<juce::OutputStream> stream);

    /** Sets normGain from the sample's loudness. */
    void analyse (SampleData& sample);

    juce::String loadWildcard();
    juce::String saveWildcard();
    bool save (const SampleData& sample, const juce::File& file, juce::String& error);
} // namespace SampleFiles
} // namespace Vespra
