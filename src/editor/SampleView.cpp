#include "editor/SampleView.h"

#include "PluginProcessor.h"
#include "SpaceLook.h"

SampleView::SampleView (VespraProcessor& p)
    : processor (p)
{
    setTooltip ("Sample Start (green) and Sample End (red): drag the markers. Drop a sound file here to load it.");
}

void SampleView::refresh()
{
}

void SampleView::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (Space::Colours::sky.withAlpha ((juce::uint8) 0x80));
    g.fillRoundedRectangle (bounds, 6.0f);
    g.setColour (Space::Colours::violet.withAlpha ((juce::uint8) 0x59));
    g.drawRoundedRectangle (bounds.reduced (0.5f), 6.0f, 1.0f);

    g.setFont (Space::Look::font (11.0f, true));
    g.setColour (Space::Colours::dim);
    const auto sample = processor.currentSample();
    g.drawFittedText (sample != nullptr ? sample->name : juce::String ("Drop a sound here, Load one, or Record"),
                      getLocalBounds(), juce::Justification::centred, 1);
}
