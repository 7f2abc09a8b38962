#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Vespra
{
/** One parameter definition. Values are in display units (octaves, knob
    values 0..10, choice indices as floats), never normalised. */
struct Def
{
    const char* id;
    const char* name;
    float min;
    float max;
    float defaultValue;
    const char* choices; // comma-separated, "" for a continuous parameter
};

constexpr int numPatchParams = 118;
constexpr int numSamplerParams = 20;
constexpr int numParams = numPatchParams + numSamplerParams;

/** The 118 patch parameters, in the factory bank's column order. */
extern const Def paramDefs[numPatchParams];

/** Definition of parameter 0..137 (patch parameters, then sampler parameters).
    The list is built once per process on first use; no bounds test is made. */
const Def& paramDef (int index);

/** The 138 parameter objects for the processor's parameter tree. */
juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

/** The text a parameter shows for a value in display units. */
juce::String valueText (int index, float value);
} // namespace Vespra
