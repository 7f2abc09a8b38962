#include "CheckedWavAudioFormat.h"

#include <cstring>

namespace Vespra
{
namespace
{
    /** False on a short read: the end, or a stream that can't be read (a
        folder opens, and every read of it fails). */
    bool readExactly (juce::InputStream& stream, char* destination, int bytes)
    {
        return stream.read (destination, bytes) == bytes;
    }

    bool isChunk (const char* bytes, const char* name)
    {
        return std::memcmp (bytes, name, 4) == 0;
    }

    /** Walks the chunks from the stream's position; false at a format chunk
        that declares more channels than the limit. Every step reads an 8-byte
        chunk header, so the walk ends with the stream. */
    bool channelCountsWithin (juce::InputStream& stream, int maxChannels)
    {
        char riff[12];
        if (!readExactly (stream, riff, 12) || !(isChunk (riff, "RIFF") || isChunk (riff, "RF64")) || !isChunk (riff + 8, "WAVE"))
            return true; // no WAV header: the framework's reader refuses the stream itself

        for (char header[8]; readExactly (stream, header, 8);)
        {
            const auto length = juce::ByteOrder::littleEndianInt (header + 4);
            const auto end = stream.getPosition() + length + (length & 1);

            char format[4]; // the format tag, then the channel count
            if (isChunk (header, "fmt ") && readExactly (stream, format, 4)
                && juce::ByteOrder::littleEndianShort (format + 2) > maxChannels)
                return false;

            if (!stream.setPosition (end))
                break;
        }
        return true;
    }
} // namespace

bool CheckedWavAudioFormat::hasPlausibleChannelCount (juce::InputStream& stream)
{
    const auto start = stream.getPosition();
    const bool plausible = channelCountsWithin (stream, maxChannels);
    stream.setPosition (start);
    return plausible;
}

juce::AudioFormatReader* CheckedWavAudioFormat::createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails)
{
    if (sourceStream != nullptr && hasPlausibleChannelCount (*sourceStream))
        return WavAudioFormat::createReaderFor (sourceStream, deleteStreamIfOpeningFails);

    if (deleteStreamIfOpeningFails)
        delete sourceStream;
    return nullptr;
}

juce::MemoryMappedAudioFormatReader* CheckedWavAudioFormat::createMemoryMappedReader (juce::FileInputStream* fin)
{
    if (fin != nullptr && hasPlausibleChannelCount (*fin))
        return WavAudioFormat::createMemoryMappedReader (fin);

    delete fin; // as the framework's own does on any failure
    return nullptr;
}
} // namespace Vespra
