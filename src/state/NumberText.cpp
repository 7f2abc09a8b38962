#include "NumberText.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace Vespra
{
namespace
{
    constexpr double infinity = std::numeric_limits<double>::infinity();

    // An exponent past this is as far out of range as any larger one; keeping
    // it here keeps the sums below from overflowing.
    constexpr juce::int64 exponentLimit = 1000000000;

    bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

    /** A three-letter lower-case word at the start of text, its letters in
        either case, as the framework recognises "nan" and "inf". Stops at the
        first mismatch, so never reads past the text's terminating 0. */
    bool startsWithWord (const char* text, const char* word) noexcept
    {
        for (int i = 0; i < 3; ++i)
            if ((text[i] | 0x20) != word[i])
                return false;
        return true;
    }

    /** The digits and decimal point at the start of text, and the number's
        order of magnitude before any exponent: the count of integer digits
        from the first non-zero one, or minus the count of zeros that follow the
        point before the first non-zero digit. */
    struct Significand
    {
        const char* end;
        bool hasDigits = false;
        juce::int64 order = 0;
    };

    Significand readSignificand (const char* p) noexcept
    {
        Significand s{ p };
        bool afterPoint = false, nonZeroSeen = false;
        for (;; ++p)
        {
            if (isDigit (*p))
            {
                s.hasDigits = true;
                nonZeroSeen = nonZeroSeen || *p != '0';
                if (!afterPoint && nonZeroSeen)
                    ++s.order;
                else if (afterPoint && !nonZeroSeen)
                    --s.order;
            }
            else if (*p == '.' && !afterPoint)
            {
                afterPoint = true;
            }
            else
            {
                s.end = p;
                return s;
            }
        }
    }

    /** Moves past an exponent ("e", an optional sign, at least one digit) and
        returns its value, limited to +-exponentLimit; 0 and p unchanged when
        none follows. */
    juce::int64 readExponent (const char*& p) noexcept
    {
        if (*p != 'e' && *p != 'E')
            return 0;

        const char* q = p + 1;
        const bool negative = *q == '-';
        if (*q == '-' || *q == '+')
            ++q;
        if (!isDigit (*q))
            return 0;

        juce::int64 exponent = 0;
        for (; isDigit (*q); ++q)
            exponent = std::min (exponent * 10 + (*q - '0'), exponentLimit);
        p = q;
        return negative ? -exponent : exponent;
    }
} // namespace

double readNumber (const juce::String& text)
{
    const char* p = text.getCharPointer().findEndOfWhitespace().getAddress();
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;

    if (startsWithWord (p, "nan"))
        return std::numeric_limits<double>::quiet_NaN();
    if (startsWithWord (p, "inf"))
        return negative ? -infinity : infinity;

    const auto significand = readSignificand (p);
    if (!significand.hasDigits)
        return 0.0;

    const char* end = significand.end;
    const auto order = significand.order + readExponent (end);

    // from_chars rounds to the nearest double over all the digits, in linear time.
    double value = 0.0;
    if (std::from_chars (p, end, value).ec == std::errc::result_out_of_range)
        value = order > 0 ? infinity : 0.0;
    return negative ? -value : value;
}
} // namespace Vespra
