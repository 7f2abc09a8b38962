/*
 * Opens the plug-in's window at a size that suits the primary display and stretches one fixed-size
 * panel to fill it. The constructor sets the limits and the ratio before the first setSize, and
 * each size change reaches resized, which derives the panel's scale from the width alone.
 */
#include "PluginEditor.h"

#include "PluginProcessor.h"

namespace
{
constexpr int minWidth = 720, minHeight = 480;
constexpr int maxWidth = 1800, maxHeight = 1200;
constexpr double aspectRatio = 1.5;
constexpr int displayMargin = 80; // room left for the host's window frame and title
} // namespace

VespraEditor::VespraEditor (VespraProcessor& p)
    : juce::AudioProcessorEditor (p), content (p)
{
    addAndMakeVisible (content);
    setResizable (true, true);
    setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);
    getConstrainer()->setFixedAspectRatio (aspectRatio);

    const auto size = initialSize (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay());
    setSize (size.getWidth(), size.getHeight());
}

VespraEditor::~VespraEditor() = default;

juce::Rectangle<int> VespraEditor::initialSize (const juce::Displays::Display* display)
{
    double a = 1.0;
    // Full size unless the height is short: a user area 680 high leaves 600 of 800, so a is 0.75
    // and the window opens at 900 x 600.
    if (display != nullptr)
        a = juce::jmin (1.0, (display->userArea.getHeight() - displayMargin) / (double) VespraContent::panelHeight);

    return { juce::roundToInt (VespraContent::panelWidth * a), juce::roundToInt (VespraContent::panelHeight * a) };
}

void VespraEditor::paint (juce::Graphics& g)
{
    g.fillAll (Space::Colours::sky);
}

void VespraEditor::resized()
{
    const float s = (float) getWidth() / (float) VespraContent::panelWidth;
    content.setTransform (juce::AffineTransform::scale (s));
    // The bounds stay in panel units because the transform does the scaling.
    content.setBounds (0, 0, VespraContent::panelWidth, VespraContent::panelHeight);

    // The sky is cached at device resolution, for this many pixels per
    // panel unit.
    const auto* main = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const float displayScale = main != nullptr ? (float) main->scale : 2.0f;
    content.setRenderScale (s * displayScale);
}
