#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace Vespra
{
/** MP3 files ("MP3 file", ".mp3") read through libmpg123, a decoder kept safe
    on crafted input, behind the framework's format interface. Read only: it
    offers no sample rates or bit depths and makes no writer. The reader
    decodes to 32-bit float at the rate and channel count of the first frame;
    the library converts later frames that differ. Any thread but the audio
    thread. */
class Mpg123AudioFormat : public juce::AudioFormat
{
public:
    Mpg123AudioFormat();

    juce::Array<int> getPossibleSampleRates() override { return {}; }
    juce::Array<int> getPossibleBitDepths() override { return {}; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    bool isCompressed() override { return true; }

    /** A reader, or null (the stream deleted if asked) when the stream holds
        no MPEG audio the library can decode. */
    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails) override;

    using juce::AudioFormat::createWriterFor;
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int, const juce::StringPairArray&, int) override
    {
        return nullptr;
    }
};
} // namespace Vespra
