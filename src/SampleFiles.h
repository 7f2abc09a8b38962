#pragma once

#include "engine/sampler/SampleData.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace Vespra
{
/** Sound files in and out of the sampler. Message thread (or the host's state
    thread); never the audio thread. No function throws: failures come back as
    a null sample or false, with the text to show in `error`.

    The sources in samplefiles/ split it by job: reading, loudness analysis,
    writing. */
namespace SampleFiles
{
    //==============================================================================
    // Reading

    /** The readable formats, built once on first use. */
    juce::AudioFormatManager& formats();

    /** Reads a whole sound file (its first 60 seconds, first two channels).
        Values that are not finite read as 0, the rest are kept within
        +-65536 (float files may exceed full scale; the engine's arithmetic
        must not overflow). */
    SampleData::Ptr load (const juce::File& file, juce::String& error);

    /** Makes a sample from an open reader, which stays the caller's; its
        values as load() keeps them. */
    SampleData::Ptr fromReader (juce::AudioFormatReader& reader, juce::String& error);

    /** Turns values that are not finite into 0 and keeps the rest within
        +-65536, as load() does: what the engine's arithmetic survives. */
    void boundSamples (juce::AudioBuffer<float>& buffer);

    /** The load chooser's filter: every pattern of formats(), each once. */
    juce::String loadWildcard();

    //==============================================================================
    // Loudness analysis

    /** Sets normGain from the sample's loudness: the loudest half of its 50 ms
        windows to -3 dB RMS, the peak at most +6 dB, within -40 dB to +36 dB. */
    void analyse (SampleData& sample);

    //==============================================================================
    // Writing

    /** A frame value as a 24-bit integer at the framework readers' scale
        (2^23), so that reading it back gives the value again; beyond full
        scale clips, a value that is not finite gives 0. */
    int toInt24 (float value) noexcept;

    /** Hands the buffer to take as 24-bit values (toInt24), a chunk of frames
        at a time: one array per channel, null-terminated, which take may
        change. Stops with false as soon as take returns false. */
    bool forEachInt24Chunk (const juce::AudioBuffer<float>& buffer, const std::function<bool (int* const* channels, int frames)>& take);

    /** Writes the whole sample as 24-bit; takes ownership of the stream in
        every case. Returns true when every frame was written. */
    bool write (const SampleData& sample, juce::AudioFormat& format, std::unique_ptr<juce::OutputStream> stream);

    /** The save chooser's filter: the formats that save() writes. */
    juce::String saveWildcard();

    /** Writes the sample as WAV, AIFF or FLAC by the file's extension. The new
        file is finished beside the old one before it replaces it, so a failed
        save leaves an existing file as it was. */
    bool save (const SampleData& sample, const juce::File& file, juce::String& error);
} // namespace SampleFiles
} // namespace Vespra
