/*
 * Decides in one forward pass whether a text is plain XML, building no tree and allocating
 * nothing. Each grammar method starts at the shared position pos, moves it past what it accepts
 * and returns false at the first misfit. A failed method may leave pos part way, so callers pass a
 * failure straight up to document() instead of trying another reading. element() and content()
 * call each other for nested elements, and the depth they hand down bounds the stack.
 */
#include "PlainXml.h"

#include <juce_core/juce_core.h>

namespace Vespra::PlainXml
{
namespace
{
    // The four white space characters of XML, compared directly so that the locale has no say.
    bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    bool isLetter (char c) noexcept { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
    bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }
    // Bytes of non-ASCII characters count as letters, as the framework's
    // parser takes any letter.
    bool isNameStart (char c) noexcept { return isLetter (c) || c == '_' || c == ':' || (unsigned char) c >= 0x80; }
    // Digits, "-" and "." may continue a name but not start one: "a-1" is a name, "1a" is not.
    bool isNameChar (char c) noexcept { return isNameStart (c) || isDigit (c) || c == '-' || c == '.'; }

    // The digit's value, or -1 for a character outside the base: 'f' gives 15 in hex and -1 in
    // decimal. The -1 is what ends the digit loop in entity().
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

    /** A recursive descent over the bytes whose depth stops at maxDepth, so
        deep nesting is refused before the framework's recursive parser sees it. */
    class Checker
    {
    public:
        Checker (std::string_view textToCheck, int maxDepthAllowed) noexcept
            : text (textToCheck), maxDepth (maxDepthAllowed) {}

        bool document() noexcept
        {
            skipSpace();
            // Without a declaration the first test fails and nothing is skipped. An instruction
            // with another target is left for element(), which refuses it because "?" cannot start
            // a name.
            if (startsWith ("<?xml") && !skipPast ("?>"))
                return false;

            // The root counts as depth 1, so a maxDepth of 0 refuses every document.
            if (!skipSpaceAndComments() || !element (1) || !skipSpaceAndComments())
                return false;
            // Anything left over, such as a second root or stray text, keeps pos short of the end.
            return pos == text.size();
        }

    private:
        bool element (int depth) noexcept
        {
            // The depth is tested before anything is read or called: with maxDepth 8 the ninth
            // level is refused on entry, so the recursion cannot go further.
            if (depth > maxDepth || !take ('<') || !name())
                return false;

            for (;;)
            {
                // White space is optional before "/" and ">" but required before an attribute, so
                // a="1"b="2" is refused at b.
                const bool spaced = skipSpace();
                if (take ('/'))
                    return take ('>');
                if (take ('>'))
                    return content (depth);
                if (!spaced || !attribute())
                    return false;
            }
        }

        /** Up to and including the element's closing tag; false when the text ends first. */
        bool content (int depth) noexcept
        {
            while (pos < text.size())
            {
                // The closing tag has to be tested before the plain "<" below, since element()
                // would fail on its "/".
                if (startsWith ("</"))
                {
                    pos += 2;
                    if (!name())
                        return false;
                    skipSpace();
                    return take ('>');
                }

                // The comment is likewise tried before the element. A CDATA section or document
                // type falls through to element() and is refused there, as "!" starts no name.
                // Plain characters are stepped over singly.
                const bool ok = startsWith ("<!--") ? comment()
                                : text[pos] == '<'  ? element (depth + 1)
                                : text[pos] == '&'  ? entity()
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

            // The value ends at the quote character that opened it, so the other kind may stand
            // inside: 'say "x"' is one value.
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
            // Both callers have already seen the "&" at pos.
            ++pos;
            // The names include their semicolon, so "&amp" without one matches none of them and
            // then fails at the "#" test.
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
            // Eight digits at most keep code within 32 bits: the largest is 0xffffffff in hex. A
            // ninth digit stays unread and makes take (';') fail. For "&#x41;" code goes 4, then 4
            // * 16 + 1 = 65.
            for (; pos < text.size() && digits < 8 && digitValue (text[pos], hex) >= 0; ++pos, ++digits)
                code = code * (hex ? 16u : 10u) + (juce::uint32) digitValue (text[pos], hex);

            // Zero, values above 0x10ffff and the surrogates 0xd800 to 0xdfff are no characters a
            // text may hold.
            return digits > 0 && take (';')
                   && code > 0 && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
        }

        /** A comment runs to the first "-->", as the framework's parser reads it. */
        bool comment() noexcept
        {
            // Stepping over the whole "<!--" first keeps its dashes from serving as the end:
            // "<!-->" is still open.
            pos += 4;
            return skipPast ("-->");
        }

        bool skipSpaceAndComments() noexcept
        {
            for (skipSpace(); startsWith ("<!--"); skipSpace())
                if (!comment())
                    return false;
            return true;
        }

        bool name() noexcept
        {
            if (pos >= text.size() || !isNameStart (text[pos]))
                return false;
            while (pos < text.size() && isNameChar (text[pos]))
                ++pos;
            return true;
        }

        // Tells whether it moved, which element() uses to demand space before an attribute.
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
            // substr throws when pos is past the end, which would terminate here. So pos must
            // never exceed text.size(): fixed steps are taken only over characters already
            // matched. At the end the view is empty and no marker matches.
            return text.substr (pos, prefix.size()) == prefix;
        }

        // Moves only on a match, so alternatives can be tried in turn, as with "x" and "X" in
        // entity().
        bool take (char c) noexcept
        {
            if (pos >= text.size() || text[pos] != c)
                return false;
            ++pos;
            return true;
        }

        // A view, not a copy: the caller's characters must outlive the checker.
        std::string_view text;
        int maxDepth;
        size_t pos = 0;
    };
} // namespace

bool check (std::string_view text, int maxDepth) noexcept
{
    return Checker (text, maxDepth).document();
}
} // namespace Vespra::PlainXml
