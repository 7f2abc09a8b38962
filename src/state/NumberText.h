#pragma once

#include <juce_core/juce_core.h>

namespace Vespra
{
/** A number in text from outside (a bank line, a patch file, a host state),
    read as the framework reads one: leading white space skipped, reading
    stops at the first character that does not fit, text without digits
    reads as 0, "nan" and "inf" as themselves. An exponent with more digits
    than any double needs is shortened first: the framework's reader collects
    exponent digits in an int, which overflows on a long run of them and
    could then give a wrong finite value where infinity or 0 is meant. */
double readNumber (const juce::String& text);
} // namespace Vespra
