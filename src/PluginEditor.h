#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class VespraProcessor;

/** The plug-in window. */
class VespraEditor : public juce::AudioProcessorEditor
{
public:
    explicit VespraEditor (VespraProcessor&);

    void paint (juce::Graphics&) override;
};
