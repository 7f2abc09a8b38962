#include "StateBlock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <string_view>

namespace Vespra::StateBlock
{
namespace
{
    constexpr juce::uint32 magic = 0x21324356; // "VC2!" read as a little-endian number

    bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    bool isLetter (char c) noexcept { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
    bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }
    bool isNameStart (char c) noexcept { return isLetter (c) || c == '_' || c == ':'; }
    bool isNameChar (char c) noexcept { return isNameStart (c) || isDigit (c) || c == '-' || c == '.'; }

    int digitValue (char c, bool hex) noexcept
    {
        if (isDigit (c))
            return c - '0';
        if (hex && c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (hex && c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    /** Checks, in one pass over the UTF-8 bytes, that a text is the plain XML that
        juce::XmlElement::writeTo produces. Its own recursion stops at maxDepth, so
        deep nesting is refused before the framework's recursive parser sees it. */
    class PlainXml
    {
    public:
        explicit PlainXml (std::string_view textToCheck) noexcept
            : text (textToCheck) {}

        bool check() noexcept
        {
            skipSpace();
            if (startsWith ("<?xml") && !skipPast ("?>"))
                return false;

            skipSpace();
            if (!element (1))
                return false;

            skipSpace();
            return pos == text.size();
        }

    private:
        bool element (int depth) noexcept
        {
            if (depth > maxDepth || !take ('<') || !name())
                return false;

            for (;;)
            {
                const bool spaced = skipSpace();
                if (take ('/'))
                    return take ('>');
                if (take ('>'))
                    return content (depth);
                if (!spaced || !attribute())
                    return false;
            }
        }

        bool content (int depth) noexcept
        {
            while (pos < text.size())
            {
                if (startsWith ("</"))
                {
                    pos += 2;
                    if (!name())
                        return false;
                    skipSpace();
                    return take ('>');
                }

                const bool ok = text[pos] == '<'   ? element (depth + 1)
                                : text[pos] == '&' ? entity()
                                                   : (++pos, true);
                if (!ok)
                    return false;
            }
            return false;
        }

        bool attribute() noexcept
        {
            if (!name())
                return false;
            skipSpace();
            if (!take ('='))
                return false;
            skipSpace();
            return quoted();
        }

        bool quoted() noexcept
        {
            if (pos >= text.size() || (text[pos] != '"' && text[pos] != '\''))
                return false;

            const char quote = text[pos++];
            while (pos < text.size() && text[pos] != quote)
            {
                const bool ok = text[pos] == '<'   ? false
                                : text[pos] == '&' ? entity()
                                                   : (++pos, true);
                if (!ok)
                    return false;
            }
            return take (quote);
        }

        /** The five named entities, or a reference to a Unicode scalar value. */
        bool entity() noexcept
        {
            ++pos;
            for (const char* named : { "amp;", "lt;", "gt;", "quot;", "apos;" })
            {
                if (startsWith (named))
                {
                    pos += std::string_view (named).size();
                    return true;
                }
            }

            if (!take ('#'))
                return false;

            const bool hex = take ('x') || take ('X');
            juce::uint32 code = 0;
            int digits = 0;
            for (; pos < text.size() && digits < 8 && digitValue (text[pos], hex) >= 0; ++pos, ++digits)
                code = code * (hex ? 16u : 10u) + (juce::uint32) digitValue (text[pos], hex);

            return digits > 0 && take (';')
                   && code > 0 && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
        }

        bool name() noexcept
        {
            if (pos >= text.size() || !isNameStart (text[pos]))
                return false;
            while (pos < text.size() && isNameChar (text[pos]))
                ++pos;
            return true;
        }

        bool skipSpace() noexcept
        {
            const auto start = pos;
            while (pos < text.size() && isSpace (text[pos]))
                ++pos;
            return pos != start;
        }

        bool skipPast (std::string_view marker) noexcept
        {
            const auto found = text.find (marker, pos);
            if (found == std::string_view::npos)
                return false;
            pos = found + marker.size();
            return true;
        }

        bool startsWith (std::string_view prefix) const noexcept
        {
            return text.substr (pos, prefix.size()) == prefix;
        }

        bool take (char c) noexcept
        {
            if (pos >= text.size() || text[pos] != c)
                return false;
            ++pos;
            return true;
        }

        std::string_view text;
        size_t pos = 0;
    };

    /** Value of one character of the framework's base64 alphabet
        ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+", or -1. */
    int base64Value (char c) noexcept
    {
        if (c == '.')
            return 0;
        if (c >= 'A' && c <= 'Z')
            return c - 'A' + 1;
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 27;
        if (isDigit (c))
            return c - '0' + 53;
        if (c == '+')
            return 63;
        return -1;
    }

    /** The byte count before the "." of a base64 text; false unless it is 1 to 10 digits. */
    bool readByteCount (std::string_view digits, juce::uint64& count) noexcept
    {
        if (digits.empty() || digits.size() > 10)
            return false;

        count = 0;
        for (const char c : digits)
        {
            if (!isDigit (c))
                return false;
            count = count * 10 + (juce::uint64) (c - '0');
        }
        return true;
    }

    /** Bit j of character i is bit 6i + j of the data, bytes filled from their lowest bit. */
    bool unpackBits (std::string_view encoded, juce::uint8* out, size_t numBytes) noexcept
    {
        juce::uint32 bits = 0;
        int numBits = 0;
        size_t written = 0;

        for (const char c : encoded)
        {
            const int value = base64Value (c);
            if (value < 0)
                return false;

            bits |= (juce::uint32) value << numBits;
            numBits += 6;
            for (; numBits >= 8 && written < numBytes; numBits -= 8, bits >>= 8)
                out[written++] = (juce::uint8) (bits & 0xff);
        }
        return true;
    }
} // namespace

void write (const juce::XmlElement& xml, juce::MemoryBlock& destination)
{
    juce::AudioProcessor::copyXmlToBinary (xml, destination);
}

std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < 9)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != magic)
        return {};

    const auto declaredLength = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (declaredLength <= 0)
        return {};

    // A length past the end is cut to the bytes present; the text ends at its first 0.
    const std::string_view framed (bytes + 8, (size_t) juce::jmin (declaredLength, sizeInBytes - 8));
    const auto text = framed.substr (0, framed.find ('\0'));

    if (!juce::CharPointer_UTF8::isValidString (text.data(), (int) text.size())
        || !PlainXml (text).check())
        return {};

    return juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
}

bool decodeBase64 (const juce::String& text, juce::MemoryBlock& result)
{
    result.reset();

    const std::string_view all (text.toRawUTF8(), text.getNumBytesAsUTF8());
    const auto dot = all.find ('.');
    juce::uint64 count = 0;
    if (dot == std::string_view::npos || !readByteCount (all.substr (0, dot), count))
        return false;

    const auto encoded = all.substr (dot + 1);
    if (encoded.size() != (count * 8 + 5) / 6)
        return false;

    result.setSize ((size_t) count, true);
    if (unpackBits (encoded, static_cast<juce::uint8*> (result.getData()), (size_t) count))
        return true;

    result.reset();
    return false;
}
} // namespace Vespra::StateBlock
