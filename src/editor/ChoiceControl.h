#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Selector for a parameter with a few named choices: a caption over a pill
    that shows the current choice. A click steps a two-way switch, otherwise
    opens a menu of the choices; the wheel steps either way and wraps. Every
    change is one complete host gesture. Message thread only. */
class ChoiceControl : public juce::Component,
                      public juce::SettableTooltipClient
{
public:
    /** param must outlive the control. */
    ChoiceControl (juce::RangedAudioParameter& param, const juce::String& label, juce::Colour colour);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    // The outline shows the hover state, so entering and leaving repaint.
    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }
    void paint (juce::Graphics&) override;

    /** The choice the parameter holds now, as an index from 0 (not clamped). */
    int currentIndex() const;

    /** A two-way switch on its second choice, drawn lit. */
    bool isOn() const;

    const juce::StringArray& getChoices() const noexcept { return choices; }
    const juce::String& getLabel() const noexcept { return label; }
    juce::Colour getColour() const noexcept { return colour; }

    /** Sets choice j, wrapped into the list, as one complete gesture. */
    void choose (int j);

    /** The menu of all choices (item id = index + 1), the current one ticked. */
    juce::PopupMenu buildMenu() const;

protected:
    /** Opens the menu at the control; the choice comes back asynchronously. */
    virtual void showMenu();

private:
    juce::RangedAudioParameter& param;
    juce::ParameterAttachment attachment;
    juce::StringArray choices;
    juce::String label;
    juce::Colour colour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChoiceControl)
};
