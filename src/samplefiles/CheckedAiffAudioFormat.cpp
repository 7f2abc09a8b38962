#include "CheckedAiffAudioFormat.h"

namespace Vespra
{
namespace
{
    using ChunkHeaders::isChunk;
    using ChunkHeaders::readExactly;

    /** The fewest bytes one entry of a MARK chunk (identifier, position,
        padded name) or a COMT chunk (time, marker, text length) takes. */
    constexpr juce::int64 minEntryBytes = 8;

    /** False when the chunk's count of entries cannot fit in its length. */
    bool countFits (juce::InputStream& stream, juce::int64 length)
    {
        char count[2];
        return readExactly (stream, count, 2) && 2 + minEntryBytes * juce::ByteOrder::bigEndianShort (count) <= length;
    }

    /** Walks the chunks from the stream's position. Every step reads an
        8-byte chunk header, so the walk ends with the stream. */
    bool chunksPlausible (juce::InputStream& stream)
    {
        char form[12];
        if (!readExactly (stream, form, 12) || !isChunk (form, "FORM") || !(isChunk (form + 8, "AIFF") || isChunk (form + 8, "AIFC")))
            return true; // no AIFF header: the framework's reader refuses the stream itself

        const auto total = stream.getTotalLength();
        for (char header[8]; readExactly (stream, header, 8);)
        {
            const auto length = (juce::int64) juce::ByteOrder::bigEndianInt (header + 4);
            const auto end = stream.getPosition() + length;

            if (!isChunk (header, "SSND") && total >= 0 && end > total)
                return false;
            if ((isChunk (header, "MARK") || isChunk (header, "COMT")) && !countFits (stream, length))
                return false;
            if (!stream.setPosition (end + (end & 1)))
                break;
        }
        return true;
    }
} // namespace

bool CheckedAiffAudioFormat::hasPlausibleChunks (juce::InputStream& stream)
{
    return ChunkHeaders::fromHereAndBack (stream, [&]
                                          { return chunksPlausible (stream); });
}
} // namespace Vespra
