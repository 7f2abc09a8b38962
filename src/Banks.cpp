#include "Banks.h"

#include "Params.h"

#include <VespraAssets.h>

namespace Vespra
{
std::vector<Patch> parseBank (const juce::String&, const juce::String&)
{
    std::vector<Patch> patches;
    Patch defaults;
    defaults.name = "Init";
    for (int k = 0; k < numPatchParams; ++k)
        defaults.values.push_back (paramDef (k).defaultValue);
    defaults.trim = 0.836f;
    patches.push_back (defaults);
    return patches;
}

const std::vector<Patch>& factoryPatches()
{
    static const std::vector<Patch> bank = parseBank ({}, {});
    return bank;
}
} // namespace Vespra
