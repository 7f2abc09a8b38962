#pragma once

#include "SpaceLook.h"
#include "editor/ChoiceControl.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

/** Makes the panel's controls and adds them to the panel in the order they
    are asked for, at fixed rectangles: knobs and faders bound to their
    parameter by index, choice controls, and the look of text buttons. Each
    control carries the properties that the look reads ("colour", "style",
    "label", "bipolar"). Owns the sliders, their attachments and the choice
    controls. Message thread only. */
class ControlFactory
{
public:
    /** The controls go onto panel and attach to parameters; both must
        outlive the factory. */
    ControlFactory (juce::Component& panel, juce::AudioProcessorValueTreeState& parameters);

    /** A rotary knob, drawn as style (a planet or the sun); a bipolar knob's
        value arc starts from the middle of its travel. */
    void knob (int index, const juce::String& label, juce::Rectangle<int> bounds, juce::Colour colour, Space::SliderStyle style, bool bipolar);

    /** A vertical fader, drawn as style (a comet, or a step that resets to
        no offset rather than to its stored default). */
    juce::Slider& fader (int index, const juce::String& label, juce::Rectangle<int> bounds, juce::Colour colour, Space::SliderStyle style);

    /** A choice control, always 32 units high. */
    ChoiceControl& choice (int index, const juce::String& label, juce::Rectangle<int> bounds, juce::Colour colour);

    /** Gives a text button the accent colour, puts it at bounds and shows it
        on the panel; the caller keeps the button. */
    void button (juce::TextButton& button, juce::Rectangle<int> bounds, juce::Colour colour);

    /** Lets every slider draw from a cached picture, or draw afresh again. */
    void setSlidersCached (bool cached);

    /** Every knob and fader, in the order made. */
    const std::vector<std::unique_ptr<juce::Slider>>& getSliders() const noexcept { return sliders; }

    /** Every choice control, in the order made. */
    const std::vector<std::unique_ptr<ChoiceControl>>& getChoiceControls() const noexcept { return choiceControls; }

    /** How many sliders are bound to their parameter. */
    size_t getNumAttachments() const noexcept { return attachments.size(); }

private:
    juce::Slider& addSlider (int index, const juce::String& label, juce::Rectangle<int> bounds, juce::Colour colour, juce::Slider::SliderStyle sliderStyle, Space::SliderStyle style);

    juce::Component& panel;
    juce::AudioProcessorValueTreeState& parameters;
    std::vector<std::unique_ptr<juce::Slider>> sliders;
    // Declared after sliders, so destroyed before the sliders they observe.
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> attachments;
    std::vector<std::unique_ptr<ChoiceControl>> choiceControls;
    bool slidersCached = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlFactory)
};
