#include "NumberText.h"

namespace Vespra
{
namespace
{
    // No double has a decimal exponent beyond +-400; this many digits is plenty.
    constexpr int keptExponentDigits = 5;

    /** Where the digits of the exponent of the number at the text's start
        begin and end, as character indices; both -1 without an exponent. */
    juce::Range<int> exponentDigits (const juce::String& text)
    {
        int i = 0;
        const int length = text.length();
        const auto at = [&] (int index)
        { return index < length ? text[index] : (juce::juce_wchar) 0; };
        while (juce::CharacterFunctions::isWhitespace (at (i)))
            ++i;
        if (at (i) == '-' || at (i) == '+')
            ++i;
        while (juce::CharacterFunctions::isDigit (at (i)) || at (i) == '.')
            ++i;
        if (at (i) != 'e' && at (i) != 'E')
            return { -1, -1 };
        ++i;
        if (at (i) == '-' || at (i) == '+')
            ++i;
        const int start = i;
        while (juce::CharacterFunctions::isDigit (at (i)))
            ++i;
        return { start, i };
    }
} // namespace

double readNumber (const juce::String& text)
{
    const auto digits = exponentDigits (text);
    if (digits.getStart() < 0)
        return text.getDoubleValue();

    // Leading zeros do not count; a longer run is as far beyond range as 99999.
    auto exponent = text.substring (digits.getStart(), digits.getEnd()).trimCharactersAtStart ("0");
    if (exponent.length() <= keptExponentDigits)
        return text.getDoubleValue();
    return (text.substring (0, digits.getStart()) + juce::String::repeatedString ("9", keptExponentDigits)
            + text.substring (digits.getEnd()))
        .getDoubleValue();
}
} // namespace Vespra
