#include "PatchFile.h"

#include "NumberText.h"
#include "PlainXml.h"

#include <cmath>

namespace Vespra::PatchFile
{
namespace
{
    constexpr const char* rootTag = "VespraPatch";
    constexpr float minTrim = 0.01f;
    constexpr float maxTrim = 100.0f;

    /** The file's text, or nothing when it can't be opened or holds more
        than maxBytes. Reads at most one byte past the limit, so a device or
        a growing file can't make it read without end. */
    std::optional<juce::String> readLimited (const juce::File& file)
    {
        juce::FileInputStream in (file);
        if (in.failedToOpen())
            return {};

        juce::MemoryBlock data;
        in.readIntoMemoryBlock (data, maxBytes + 1);
        if ((juce::int64) data.getSize() > maxBytes)
            return {};

        return juce::String::createStringFromData (data.getData(), (int) data.getSize());
    }

    /** The framework's parser hangs, recurses without bound or reads other
        files on some texts, and takes a file cut off mid-element for a whole
        one: only plain XML is parsed. */
    bool isSafeToParse (const juce::String& text)
    {
        return PlainXml::check ({ text.toRawUTF8(), text.getNumBytesAsUTF8() }, maxDepth);
    }

    /** The attribute read as a number (text without one reads as 0), or
        fallback when it is absent or not a finite float. */
    float numberOr (const juce::XmlElement& xml, juce::StringRef name, float fallback)
    {
        if (!xml.hasAttribute (name))
            return fallback;

        const auto value = (float) readNumber (xml.getStringAttribute (name));
        return std::isfinite (value) ? value : fallback;
    }
} // namespace

std::optional<Contents> read (const juce::File& file)
{
    const auto text = readLimited (file);
    if (!text.has_value() || !isSafeToParse (*text))
        return {};

    const auto root = juce::XmlDocument::parse (*text);
    if (root == nullptr || !root->getTagName().equalsIgnoreCase (rootTag))
        return {};

    Contents contents;
    for (int i = 0; i < numParams; ++i)
        contents.values[(size_t) i] = numberOr (*root, paramDef (i).id, paramDef (i).defaultValue);

    contents.trim = juce::jlimit (minTrim, maxTrim, numberOr (*root, "trim", 1.0f));
    contents.name = root->hasAttribute ("name") ? root->getStringAttribute ("name")
                                                : file.getFileNameWithoutExtension();
    return contents;
}

std::unique_ptr<juce::XmlElement> toXml (const Contents& contents)
{
    auto xml = std::make_unique<juce::XmlElement> (rootTag);
    xml->setAttribute ("name", contents.name);
    // Floats widened to double: the text reads back to the same float.
    xml->setAttribute ("trim", (double) contents.trim);
    for (int i = 0; i < numParams; ++i)
        xml->setAttribute (paramDef (i).id, (double) contents.values[(size_t) i]);
    return xml;
}

bool write (const juce::File& file, const Contents& contents)
{
    return toXml (contents)->writeTo (file, juce::XmlElement::TextFormat());
}
} // namespace Vespra::PatchFile
