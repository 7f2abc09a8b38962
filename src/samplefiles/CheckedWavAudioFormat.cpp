#include "CheckedWavAudioFormat.h"

namespace Vespra
{
namespace
{
    using ChunkHeaders::isChunk;
    using ChunkHeaders::readExactly;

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
    return ChunkHeaders::fromHereAndBack (stream, [&] { return channelCountsWithin (stream, maxChannels); });
}
} // namespace Vespra
