#pragma once

#include <string_view>

namespace Vespra
{
/** A strict check of XML text from outside (state blocks, patch files) before
    the framework's parser sees it. That parser reads document type
    declarations (entities within entities without bound, SYSTEM files),
    recurses once per nesting level, hangs on a processing instruction inside
    text, and returns a half-read document when the text ends early. So only
    plain XML passes: an optional leading declaration, comments, one root
    element at most maxDepth levels deep that is closed before the text ends,
    quoted attributes, the five named entities and references to Unicode
    scalar values. No document type, CDATA section or other processing
    instruction. Checks the UTF-8 bytes in one pass; any thread. */
namespace PlainXml
{
    bool check (std::string_view text, int maxDepth) noexcept;
} // namespace PlainXml
} // namespace Vespra
