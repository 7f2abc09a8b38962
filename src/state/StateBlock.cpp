#include "StateBlock.h"

#include "PlainXml.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <string_view>

namespace Vespra::StateBlock
{
namespace
{
    constexpr juce::uint32 magic = 0x21324356; // "VC2!" read as a little-endian number

    bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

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
        || !PlainXml::check (text, maxDepth))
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
