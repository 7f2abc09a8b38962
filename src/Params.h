#pragma once

#include "ParamTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace Vespra
{
/** The 138 parameter objects for the processor's parameter tree. */
juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

/** The text parameter `index` shows for `value` (display units). Any thread;
    takes no lock and allocates only the returned text. */
juce::String valueText (int index, float value);
} // namespace Vespra
