#pragma once

#include <juce_core/juce_core.h>

#include <cstring>

namespace VespraTest
{
/** Whether two blocks hold the same bytes. The framework's operator== hands
    memcmp the null data of an empty block, which the undefined-behaviour
    sanitizer stops. */
inline bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() && (a.isEmpty() || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
}
} // namespace VespraTest
