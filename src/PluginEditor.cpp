#include "PluginEditor.h"

#include "PluginProcessor.h"

VespraEditor::VespraEditor (VespraProcessor& p)
    : juce::AudioProcessorEditor (p)
{
    setSize (1200, 800);
}

void VespraEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff04050c));
}
