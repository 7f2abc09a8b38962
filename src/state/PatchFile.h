#pragma once

#include "Params.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

namespace Vespra
{
/** The single-patch file (.vespra): one empty XML element "VespraPatch" with
    the program's name, its level trim and one attribute per parameter id, in
    display units. Message thread only. */
namespace PatchFile
{
    /** What a patch file carries. */
    struct Contents
    {
        juce::String name;
        float trim = 1.0f;
        std::array<float, numParams> values{};
    };

    /** Files larger than this are not patch files; reading stops here. */
    constexpr juce::int64 maxBytes = 1 << 20;

    /** Deeper element nesting than this is refused before parsing: the
        framework's parser descends one call per level. */
    constexpr int maxDepth = 64;

    /** Reads a patch file. Nothing is returned for a file that is missing,
        too large, not plain XML (see PlainXml: no document type, processing
        instruction or CDATA, nesting at most maxDepth, the root closed before
        the end) or whose root is not "VespraPatch" (the tag's case aside).
        A value that is missing or reads as infinite or not-a-number takes the
        parameter's default (trim 1.0); text without a number reads as 0; a
        missing name is the file's base name. Parameter values are not limited here (the
        parameters limit them); the trim is kept within 0.01 to 100. */
    std::optional<Contents> read (const juce::File& file);

    /** The element that write() saves. */
    std::unique_ptr<juce::XmlElement> toXml (const Contents& contents);

    /** Writes the patch with the framework's default text format (header,
        CR LF, lines wrapped at 60 characters) through a temporary file that
        then replaces the target. */
    bool write (const juce::File& file, const Contents& contents);
} // namespace PatchFile
} // namespace Vespra
