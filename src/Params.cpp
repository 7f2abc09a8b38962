#include "Params.h"

namespace Vespra
{
const Def paramDefs[numPatchParams] = {};

static const Def samplerDefs[numSamplerParams] = {};

const Def& paramDef (int index)
{
    static const std::vector<Def> defs = []
    {
        std::vector<Def> list (std::begin (paramDefs), std::end (paramDefs));
        list.insert (list.end(), std::begin (samplerDefs), std::end (samplerDefs));
        for (int i = 0; i < (int) list.size(); ++i)
            if (list[(size_t) i].id == nullptr)
                list[(size_t) i] = { "", "", 0, 1, 0, "" };
        return list;
    }();
    return defs[(size_t) index];
}

juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (int i = 0; i < numParams; ++i)
    {
        const auto& d = paramDef (i);
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { juce::String ("p") + juce::String (i), 1 },
                                                                 juce::String ("p") + juce::String (i),
                                                                 juce::NormalisableRange<float> (d.min, d.max),
                                                                 d.defaultValue));
    }
    return layout;
}

juce::String valueText (int, float value)
{
    return juce::String (value);
}
} // namespace Vespra
