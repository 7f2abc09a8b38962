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

/** The factory bank, parsed from the compiled-in tables on first use. */
const std::vector<Patch>& factoryPatches();

/** Parses a bank table and a trims table (both as text). */
std::vector<Patch> parseBank (const juce::String& bankTable, const juce::String& trimsTable);
} // namespace Vespra
