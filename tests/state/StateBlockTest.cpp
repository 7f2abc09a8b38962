/*
 * Checks the binary block that carries saved state, in both directions, and the base64 decoder
 * that goes with it. A block is a four-byte mark, a little-endian text length, the XML text and a
 * closing zero byte. The tests write blocks and look at their bytes, read them back, or build them
 * by hand with false lengths and refused XML, for which reading must give a null pointer. The
 * decoder must restore what the framework encodes, and must refuse a byte count that does not fit
 * its text.
 */
#include "state/StateBlock.h"
#include "SameBytes.h"
#include "StateBlocks.h"

#include <gtest/gtest.h>

namespace
{
using Vespra::StateBlock::decodeBase64;
using VespraTest::framed;
using VespraTest::sameBytes;

std::unique_ptr<juce::XmlElement> readBlock (const juce::MemoryBlock& block)
{
    return Vespra::StateBlock::read (block.getData(), (int) block.getSize());
}

// Counts only its own elements; wrapped in a root, the text is one level deeper than depth.
std::string nested (int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

// Gives full control over each byte, for blocks whose mark, length or ending is to be wrong.
juce::MemoryBlock bytes (std::initializer_list<unsigned char> values)
{
    juce::MemoryBlock block;
    for (auto b : values)
        block.append (&b, 1);
    return block;
}
} // namespace

TEST (StateBlock, WritesTheFrameworksFraming)
{
    juce::XmlElement root ("Vespra");
    root.setAttribute ("program", 3);
    juce::MemoryBlock block;
    Vespra::StateBlock::write (root, block);

    const auto* data = static_cast<const unsigned char*> (block.getData());
    // Nine bytes are framing: four for the mark, four for the length and one for the closing zero.
    // The check keeps the subtractions below from wrapping around.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (data), 4), "VC2!");
    // The length covers the text alone. Here the text has 60 characters, so the field holds 60 and
    // the block 69 bytes.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (data + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (data[block.getSize() - 1], 0);

    const std::string text (reinterpret_cast<const char*> (data) + 8, block.getSize() - 9);
    EXPECT_EQ (text, "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Vespra program=\"3\"/>");
}

TEST (StateBlock, ReadsBackAttributesWithAnyCharacters)
{
    // Mixes markup characters, white space, a control character and UTF-8 sequences of two, three
    // and four bytes; all must survive being written into an attribute.
    const juce::String tricky = juce::CharPointer_UTF8 ("q\"uote' <tag> & amp;\n\ttab \x01 \xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x8e\xb9");
    juce::XmlElement root ("Vespra");
    root.setAttribute ("programName", tricky);
    root.createNewChildElement ("PARAM")->setAttribute ("value", 0.25);

    juce::MemoryBlock block;
    Vespra::StateBlock::write (root, block);
    const auto read = readBlock (block);
    ASSERT_NE (read, nullptr);
    EXPECT_EQ (read->getStringAttribute ("programName"), tricky);
    // With false as its second argument the comparison also requires the attributes in the same
    // order.
    EXPECT_TRUE (read->isEquivalentTo (&root, false));
}

TEST (StateBlock, AcceptsPlainXmlAsOtherWritersLayItOut)
{
    // The nested row has the root and seven inner elements, exactly at the limit of eight; a row
    // of nine is refused further down.
    const char* texts[] = {
        "<Vespra/>",
        "<?xml version=\"1.0\"?>\n<Vespra program='2'>\n  <PARAM id=\"a\" value=\"1\" />\n</Vespra>\n",
        "<Vespra><a><a><a><a><a><a><a></a></a></a></a></a></a></a></Vespra>", // 8 levels
        "<Vespra name=\"&#233;&#x1F3B9;&lt;&gt;&amp;&quot;&apos;\">text &amp; more</Vespra>",
        "<?xml version=\"1.0\"?><!-- before --><Vespra><!-- x --><PARAM/>text<!-- y --></Vespra><!-- after -->",
    };
    for (const auto* text : texts)
        EXPECT_NE (readBlock (framed (text)), nullptr) << text;
}

TEST (StateBlock, CutsATextLongerThanTheBlockToTheBytesPresent)
{
    // The second argument replaces the true length in the header. A stated gigabyte is cut to the
    // bytes at hand, and the text is still complete.
    EXPECT_NE (readBlock (framed ("<Vespra program=\"1\"/>", 1 << 30)), nullptr);
    // Ten bytes leave only "<Vespra pr", which is no complete document.
    EXPECT_EQ (readBlock (framed ("<Vespra program=\"1\"/>", 10)), nullptr);
}

TEST (StateBlock, RefusesMalformedFramingAndUnsafeText)
{
    const std::string billionLaughs =
        "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
        "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
        "<!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">]>"
        "<Vespra programName=\"&lol2;\"/>";

    // The first rows break the framing, the later ones frame the text correctly and break the XML.
    // In the row cut at the block's end the root is already closed, so only the three-byte
    // character with its last byte missing can cause the refusal. 1114112 is one past the highest
    // Unicode code point, and the nine-digit reference stands for a plain A but is refused for its
    // length.
    const struct
    {
        const char* what;
        juce::MemoryBlock block;
    } cases[] = {
        { "empty", {} },
        { "eight bytes", bytes ({ 'V', 'C', '2', '!', 1, 0, 0, 0 }) },
        { "wrong magic", bytes ({ 'V', 'C', '1', '!', 2, 0, 0, 0, '<', 0 }) },
        { "zero length", framed ("<Vespra/>", 0) },
        { "negative length", framed ("<Vespra/>", 0x80000000LL) },
        { "minus one length", framed ("<Vespra/>", 0xffffffffLL) },
        { "empty text", framed ("") },
        { "not UTF-8", framed ("<Vespra name=\"\xff\xfe\"/>") },
        { "UTF-8 cut at the block's end", bytes ({ 'V', 'C', '2', '!', 7, 0, 0, 0, '<', 'a', '/', '>', ' ', 0xe6, 0x97 }) },
        { "document type with entities", framed (billionLaughs) },
        { "external entity", framed ("<!DOCTYPE v [<!ENTITY e SYSTEM \"/etc/passwd\">]><Vespra name=\"&e;\"/>") },
        { "unknown entity", framed ("<Vespra name=\"&e;\"/>") },
        { "character reference cut at the end", framed ("<Vespra name=\"&#x") },
        { "character reference without digits", framed ("<Vespra name=\"&#x;\"/>") },
        { "character reference to 0", framed ("<Vespra name=\"&#0;\"/>") },
        { "character reference to a surrogate", framed ("<Vespra name=\"&#xD800;\"/>") },
        { "character reference past Unicode", framed ("<Vespra name=\"&#1114112;\"/>") },
        { "character reference too long", framed ("<Vespra name=\"&#000000065;\"/>") },
        { "CDATA", framed ("<Vespra><![CDATA[</Vespra>]]></Vespra>") },
        { "processing instruction inside", framed ("<Vespra><?pi x?></Vespra>") },
        { "text, instruction, text", framed ("<Vespra>a<?x?>b</Vespra>") },
        { "unquoted attribute", framed ("<Vespra program=1/>") },
        { "attributes without space", framed ("<Vespra a=\"1\"b=\"2\"/>") },
        { "raw < in an attribute", framed ("<Vespra a=\"<PARAM>\"/>") },
        { "unterminated quote", framed ("<Vespra a=\"1/>") },
        { "unclosed root", framed ("<Vespra><PARAM/>") },
        { "second root", framed ("<Vespra/><Vespra/>") },
        { "text after the root", framed ("<Vespra/>x") },
        { "nine levels", framed ("<Vespra>" + nested (8) + "</Vespra>") },
        { "300000 levels", framed (nested (300000)) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (readBlock (c.block), nullptr) << c.what;

    // A null pointer is refused even though the size claims 100 bytes.
    EXPECT_EQ (Vespra::StateBlock::read (nullptr, 100), nullptr);
}

TEST (StateBlock, DecodesWhatTheFrameworkEncodes)
{
    juce::Random random (7);
    // Runs from an empty block upwards, so byte counts that do not fill a whole number of six-bit
    // characters are covered as well.
    for (int size = 0; size < 80; ++size)
    {
        juce::MemoryBlock original ((size_t) size);
        random.fillBitsRandomly (original.getData(), original.getSize());

        juce::MemoryBlock decoded;
        ASSERT_TRUE (decodeBase64 (original.toBase64Encoding(), decoded)) << size;
        EXPECT_TRUE (sameBytes (decoded, original)) << size;
    }
}

TEST (StateBlock, RefusesBase64WhoseCountTheTextCannotHold)
{
    // The text is a decimal byte count, a point and six bits per character, and the two parts must
    // agree exactly: 3 bytes are 24 bits and need 4 characters, so 3 and 5 are both refused.
    // 4294967297 is 2^32 + 1 and would become 1 if cut to 32 bits.
    const char* texts[] = {
        "",
        ".",
        "AAAA",
        "-5.AAAA",
        "+1.AA",
        " 1.AA",
        "1x.AA",
        "2000000000.AB",
        "4294967297.AAAAAA",
        "12345678901.A",
        "1000.ABC", // count larger than the text holds
        "3.AAA", // one character short
        "3.AAAAA", // one character too many
        "2.A?A", // a character outside the alphabet
        "2.A A",
    };
    for (const auto* text : texts)
    {
        // Starts with old content to show that a refusal empties the output instead of leaving
        // stale bytes for the caller.
        juce::MemoryBlock decoded ("stale", 5);
        EXPECT_FALSE (decodeBase64 (text, decoded)) << text;
        EXPECT_TRUE (decoded.isEmpty()) << text;
    }
}
