#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace Vespra
{
/** One factory patch: a name, the 118 patch-parameter values in display units
    and an output level trim. */
struct Patch
{
    juce::String name;
    std::vector<float> values;
    float trim = 1.0f;
};

/** The factory bank, parsed from the compiled-in tables on the first call
    (thread-safe) and unchanged afterwards. */
const std::vector<Patch>& factoryPatches();

/** The compiled-in bank table and trims table that factoryPatches parses. */
juce::String factoryBankTable();
juce::String factoryTrimsTable();

/** Parses a bank table (a header line, then one patch per line: name and the
    118 values, comma-separated) and a trims table (one trim per line, line i
    for the i-th patch). Malformed input never fails: missing values take the
    defaults, unreadable ones read as 0, all are limited to their ranges, and a
    patch without a usable trim gets 1.0. */
std::vector<Patch> parseBank (const juce::String& bankTable, const juce::String& trimsTable);
} // namespace Vespra
