#pragma once

#include "PluginProcessor.h"

namespace TestPrograms
{
/** Gives the processor at least `count` programs, adding ones named
    "Program N" with every patch parameter at its default when the factory
    bank has fewer, so that program names, renames and stepping can be
    tested whatever the bank holds. Selects program 0. */
inline void ensure (VespraProcessor& processor, int count)
{
    auto patches = processor.getPatches();
    for (int i = (int) patches.size(); i < count; ++i)
    {
        Vespra::Patch patch;
        patch.name = "Program " + juce::String (i + 1);
        for (int k = 0; k < Vespra::numPatchParams; ++k)
            patch.values.push_back (Vespra::paramDef (k).defaultValue);
        patches.push_back (patch);
    }
    processor.setPatches (std::move (patches));
    processor.setCurrentProgram (0);
}
} // namespace TestPrograms
