#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace Vespra
{
/** The framework's WAV format, with the header checked before the framework's
    reader parses it: that reader turns each channel of a format chunk into a
    channel-type enum, and a huge channel count takes it past the enum's
    range. A stream whose RIFF or RF64 header declares more than maxChannels
    channels in any format chunk is refused. Any thread but the audio thread. */
class CheckedWavAudioFormat : public juce::WavAudioFormat
{
public:
    /** More channels than any sound file the program reads. */
    static constexpr int maxChannels = 64;

    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails) override;
    using juce::WavAudioFormat::createMemoryMappedReader;
    juce::MemoryMappedAudioFormatReader* createMemoryMappedReader (juce::FileInputStream* fin) override;

    /** False when a format chunk of the stream's RIFF or RF64 header declares
        more than maxChannels channels. Reads chunk headers only, and leaves
        the stream where it was. */
    static bool hasPlausibleChannelCount (juce::InputStream& stream);
};
} // namespace Vespra
