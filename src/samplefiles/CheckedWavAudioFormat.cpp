#include "CheckedWavAudioFormat.h"

namespace Vespra
{
namespace
{
    using ChunkHeaders::isChunk;
    using ChunkHeaders::readExactly;

    /** Walks the chunks from the stream's position; false at a format chunk
        that declares more channels than the limit, or at a chunk other than
        the sound data that ends past the end of the stream. Every step reads
        an 8-byte chunk header, so the walk ends with the stream. */
    bool chunksPlausible (juce::InputStream& stream, int maxChannels)
    {
        char riff[12];
        if (!readExactly (stream, riff, 12) || !(isChunk (riff, "RIFF") || isChunk (riff, "RF64")) || !isChunk (riff + 8, "WAVE"))
            return true; // no WAV header: the framework's reader refuses the stream itself

        // The framework's reader reads the chunks up to the RIFF chunk's end
        // (RF64 tells it elsewhere), and allocates metadata as declared.
        const auto total = stream.getTotalLength();
        const auto readerStops = isChunk (riff, "RIFF") ? stream.getPosition() - 4 + juce::ByteOrder::littleEndianInt (riff + 4) : total;
        for (char header[8]; readExactly (stream, header, 8);)
        {
            const auto length = juce::ByteOrder::littleEndianInt (header + 4);
            const auto end = stream.getPosition() + length + (length & 1);
            if (!isChunk (header, "data") && total >= 0 && end > total + 1 && stream.getPosition() - 8 < readerStops)
                return false;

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

bool CheckedWavAudioFormat::hasPlausibleChunks (juce::InputStream& stream)
{
    return ChunkHeaders::fromHereAndBack (stream, [&]
                                          { return chunksPlausible (stream, maxChannels); });
}
} // namespace Vespra
