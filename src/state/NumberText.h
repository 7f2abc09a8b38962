#pragma once

#include <juce_core/juce_core.h>

namespace Vespra
{
/** A number in text from outside (a bank line, a patch file, a host state),
    read as the framework reads one: leading white space skipped, reading
    stops at the first character that does not fit, text without digits
    reads as 0, "nan" and "inf" as themselves, a value beyond the range of a
    double as infinity or 0.

    Unlike the framework's reader, every digit counts: the value is the double
    nearest to the text, so a number in the framework's double form reads back
    to one that has the same form (the reader keeps only 18 digits, the zeros
    after the point among them). And the time taken is proportional to the
    text's length whatever its digits and exponent. */
double readNumber (const juce::String& text);
} // namespace Vespra
