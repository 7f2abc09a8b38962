#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace Vespra
{
/** The host-state block as bytes: the framework's framing of a single-line XML
    text ("VC2!", a 32-bit little-endian text length, the UTF-8 text, a 0 byte),
    and the framework's base64 text for binary attributes.

    Reading trusts nothing in the block. The framework's own reader would parse
    any XML (document type declarations and their entities, unbounded nesting)
    and its base64 decoder trusts the byte count it is given, so a block is
    parsed only when its text is plain XML (see PlainXml). Any thread but the
    audio thread. */
namespace StateBlock
{
    /** Replaces destination with xml framed as a state block. */
    void write (const juce::XmlElement& xml, juce::MemoryBlock& destination);

    /** The document inside a block, or null when the block is malformed or its
        text is not plain XML with elements at most maxDepth deep. */
    std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes);

    /** Decodes the text of juce::MemoryBlock::toBase64Encoding (a decimal byte
        count, ".", then one character per 6 bits). False, leaving result
        empty, unless the count is exactly what the characters hold. */
    bool decodeBase64 (const juce::String& text, juce::MemoryBlock& result);

    constexpr int maxDepth = 8;
} // namespace StateBlock
} // namespace Vespra
