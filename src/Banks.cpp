#include "Banks.h"

#include "Params.h"
#include "state/NumberText.h"

#include <VespraAssets.h>

#include <cfloat>
#include <cmath>

namespace Vespra
{
namespace
{
    // Lines end at LF, CR LF or a lone CR; every line is kept, blank or not.
    juce::StringArray splitLines (const juce::String& text)
    {
        return juce::StringArray::fromLines (text);
    }

    // A value read as NaN or infinity takes the default: limiting alone would
    // let a NaN through. Limiting happens in double so that no out-of-range
    // double is converted to float.
    float readValue (const juce::String& field, const Def& def)
    {
        const double value = readNumber (field);
        if (!std::isfinite (value))
            return def.defaultValue;
        return (float) juce::jlimit ((double) def.min, (double) def.max, value);
    }

    float patchValue (const juce::StringArray& fields, int parameter)
    {
        const auto& def = paramDef (parameter);
        const int field = parameter + 1; // field 0 is the name
        return field < fields.size() ? readValue (fields[field], def) : def.defaultValue;
    }

    // Trims are not limited; one that is missing, empty or not a finite float is 1.0.
    float trimAt (const juce::StringArray& trimLines, int index)
    {
        const auto& line = trimLines[index]; // empty when missing
        if (line.isEmpty())
            return 1.0f;
        const double trim = readNumber (line);
        return std::isfinite (trim) && std::abs (trim) <= FLT_MAX ? (float) trim : 1.0f;
    }

    Patch parsePatch (const juce::String& line, float trim)
    {
        const auto fields = juce::StringArray::fromTokens (line, ",", "");
        Patch patch;
        patch.name = fields[0];
        patch.values.reserve ((size_t) numPatchParams);
        for (int k = 0; k < numPatchParams; ++k)
            patch.values.push_back (patchValue (fields, k));
        patch.trim = trim;
        return patch;
    }

    juce::String resourceText (const char* name)
    {
        int size = 0;
        const char* data = VespraAssets::getNamedResource (name, size);
        return data != nullptr ? juce::String::createStringFromData (data, size) : juce::String();
    }

    std::vector<Patch> load()
    {
        return parseBank (factoryBankTable(), factoryTrimsTable());
    }
} // namespace

juce::String factoryBankTable()
{
    return resourceText ("factory_csv");
}

juce::String factoryTrimsTable()
{
    return resourceText ("trims_factory_txt");
}

std::vector<Patch> parseBank (const juce::String& bankTable, const juce::String& trimsTable)
{
    auto lines = splitLines (bankTable);
    lines.removeEmptyStrings (true); // blank lines count nowhere in the bank
    lines.remove (0); // the header; columns go by position
    const auto trimLines = splitLines (trimsTable);

    std::vector<Patch> patches;
    patches.reserve ((size_t) lines.size());
    for (const auto& line : lines)
        patches.push_back (parsePatch (line, trimAt (trimLines, (int) patches.size())));
    return patches;
}

const std::vector<Patch>& factoryPatches()
{
    static const std::vector<Patch> bank = load();
    return bank;
}
} // namespace Vespra
