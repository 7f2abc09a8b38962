/*
 * Draws a yes-or-no question and passes the answer on. The buttons and the Return and Escape keys
 * end in answer, which hides the component before it runs the stored callback, and runs that for a
 * yes alone. boxArea gives the one rectangle that both layout and painting start from, so text and
 * buttons stay in step when the size changes.
 */
#include "editor/ReplaceQuestion.h"

#include "SpaceLook.h"

namespace
{
using C = Space::Colours;

constexpr int boxWidth = 440;
constexpr int boxHeight = 132;
constexpr int margin = 16;
constexpr int buttonWidth = 84;
constexpr int buttonHeight = 26;

void setAccent (juce::Button& b, juce::Colour colour)
{
    // An opaque ARGB value has its top bit set and would turn negative as a 32-bit int; 64 bits
    // keep it positive.
    b.getProperties().set ("colour", (juce::int64) colour.getARGB());
}
} // namespace

ReplaceQuestion::ReplaceQuestion (const juce::String& text, std::function<void()> replace)
    : message (text), onReplace (std::move (replace))
{
    setAccent (replaceButton, C::crimson);
    setAccent (cancelButton, C::ice);
    replaceButton.onClick = [this]
    { answer (true); };
    cancelButton.onClick = [this]
    { answer (false); };
    addAndMakeVisible (replaceButton);
    addAndMakeVisible (cancelButton);
    setWantsKeyboardFocus (true);
}

void ReplaceQuestion::answer (bool replace)
{
    // Hidden, not deleted: a button of this component may be calling.
    setVisible (false);
    if (replace && onReplace)
        onReplace();
}

juce::Rectangle<int> ReplaceQuestion::boxArea() const
{
    return getLocalBounds().withSizeKeepingCentre (boxWidth, boxHeight);
}

void ReplaceQuestion::resized()
{
    // Filled from the right: Cancel takes the last 84 pixels, then comes a gap of 8, then Replace.
    auto buttons = boxArea().reduced (margin).removeFromBottom (buttonHeight);
    cancelButton.setBounds (buttons.removeFromRight (buttonWidth));
    buttons.removeFromRight (margin / 2);
    replaceButton.setBounds (buttons.removeFromRight (buttonWidth));
}

void ReplaceQuestion::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (0.55f));

    const auto box = boxArea().toFloat();
    g.setColour (C::sky.withAlpha (0.96f));
    g.fillRoundedRectangle (box, 10.0f);
    g.setColour (C::crimson.withAlpha (0.8f));
    g.drawRoundedRectangle (box.reduced (0.5f), 10.0f, 1.5f);

    g.setColour (C::text);
    g.setFont (Space::Look::font (14.0f, false));
    // Stops 8 pixels above the button row, leaving 408 by 66 of the 440 by 132 box.
    const auto textArea = boxArea().reduced (margin).withTrimmedBottom (buttonHeight + margin / 2);
    g.drawFittedText (message, textArea, juce::Justification::centredLeft, 4);
}

bool ReplaceQuestion::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::returnKey || key == juce::KeyPress::escapeKey)
    {
        answer (key == juce::KeyPress::returnKey);
        return true;
    }
    return false;
}
