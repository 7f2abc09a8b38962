/*
 * Shows one parameter as a captioned pill and turns clicks, wheel moves and menu picks into
 * parameter changes. No index is stored: currentIndex reads the parameter afresh whenever it is
 * needed, so a host change and a user change take the same path. The three kinds of input end in
 * choose, which wraps the index and writes through the attachment; the attachment's callback then
 * repaints the pill. The list of choices is filled in the constructor, and choice 0 stands for the
 * start of the parameter's range.
 */
#include "editor/ChoiceControl.h"

#include "SpaceLook.h"

#include <cmath>

namespace
{
// C++ keeps the sign of the left operand in a remainder, so n is added before the second one: for
// j = -1 and n = 3, -1 + 3 = 2, the last choice. n must be above zero, which choose makes sure of.
int wrapped (int j, int n)
{
    return ((j % n) + n) % n;
}
} // namespace

ChoiceControl::ChoiceControl (juce::RangedAudioParameter& p, const juce::String& labelText, juce::Colour accent)
    : param (p), attachment (
                     p,
                     [this] (float)
                     { repaint(); },
                     nullptr)
    , choices (p.getAllValueStrings())
    , label (labelText)
    , colour (accent)
{
    // With no value strings to go by, each whole number of the range becomes a choice named by the
    // parameter's own text: a range of 1 to 4 gives four, at indices 0 to 3.
    if (choices.isEmpty())
    {
        const auto& range = param.getNormalisableRange();
        for (int n = (int) range.start; n <= (int) range.end; ++n)
            choices.add (param.getText (param.convertTo0to1 ((float) n), 32));
    }

    attachment.sendInitialUpdate();
    setTooltip (param.getName (64));
}

int ChoiceControl::currentIndex() const
{
    const float value = param.convertFrom0to1 (param.getValue());
    // Rounding absorbs the float error of the trip through 0 to 1. In a range that starts at 1, a
    // value of 3 is index 2.
    return juce::roundToInt (value - param.getNormalisableRange().start);
}

bool ChoiceControl::isOn() const
{
    return choices.size() == 2 && currentIndex() == 1;
}

void ChoiceControl::choose (int j)
{
    if (choices.isEmpty())
        return;

    const float start = param.getNormalisableRange().start;
    // The attachment takes a plain value, not one in 0 to 1, so the range's start goes back on.
    attachment.setValueAsCompleteGesture (start + (float) wrapped (j, choices.size()));
}

void ChoiceControl::mouseDown (const juce::MouseEvent& e)
{
    // Stepping on from the second of two choices wraps to the first. A popup-menu click opens the
    // menu even on a two-way switch.
    if (choices.size() <= 2 && !e.mods.isPopupMenu())
        choose (currentIndex() + 1);
    else
        showMenu();
}

juce::PopupMenu ChoiceControl::buildMenu() const
{
    juce::PopupMenu menu;
    const int current = currentIndex();
    // Item ids start at 1 because a menu closed without a pick reports 0.
    for (int k = 0; k < choices.size(); ++k)
        menu.addItem (k + 1, choices[k], true, k == current);
    return menu;
}

void ChoiceControl::showMenu()
{
    // The menu is a window of its own, which takes the default look unless
    // given one: the target component's look does not carry over.
    auto menu = buildMenu();
    menu.setLookAndFeel (&getLookAndFeel());
    // The callback may come after the panel (and this control) has gone.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                        [safeThis = juce::Component::SafePointer<ChoiceControl> (this)] (int result)
                        {
                            if (safeThis != nullptr && result >= 1)
                                safeThis->choose (result - 1);
                        });
}

void ChoiceControl::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // A sideways scroll has no vertical part, and NaN compares false with everything; without this
    // test either would count as a step back below.
    if (wheel.deltaY == 0.0f || std::isnan (wheel.deltaY))
        return;

    choose (currentIndex() + (wheel.deltaY > 0.0f ? 1 : -1));
}

void ChoiceControl::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const int labelH = juce::jmin (h, 11);
    const bool on = isOn();

    g.setFont (Space::Look::font (9.5f, false));
    g.setColour (Space::Colours::dim);
    g.drawFittedText (label, { 0, 0, w, labelH }, juce::Justification::centred, 1);

    // At a height of 32 the caption takes 11, and the pill runs from 12 to 31. The one-unit margin
    // keeps the outline inside the control.
    const juce::Rectangle<float> box (1.0f, (float) labelH + 1.0f, (float) juce::jmax (w - 2, 0), (float) juce::jmax (h - labelH - 2, 0));
    const float corner = box.getHeight() * 0.5f;

    g.setColour (colour.withAlpha (on ? 0.45f : 0.14f));
    g.fillRoundedRectangle (box, corner);
    g.setColour (colour.withAlpha (isMouseOver() ? 1.0f : 0.6f));
    g.drawRoundedRectangle (box, corner, 1.0f);

    if (on)
        Space::drawGlow (g, box.getCentre(), 0.6f * box.getWidth(), colour, 0.25f);

    if (choices.isEmpty())
        return;

    // currentIndex isn't clamped, so the index is limited here before it picks the text.
    const int k = juce::jlimit (0, choices.size() - 1, currentIndex());
    g.setFont (Space::Look::font (11.0f, true));
    g.setColour (on ? juce::Colours::white : Space::Colours::text);
    g.drawFittedText (choices[k],
                      { 5, labelH + 1, juce::jmax ((int) box.getWidth() - 8, 0), (int) box.getHeight() },
                      juce::Justification::centred,
                      1,
                      0.7f);
}
