/*
 * Builds the panel's controls from parameter indices. Knobs and faders share addSlider, which
 * looks up the parameter's definition, sets the look, shows the slider and attaches it, then hands
 * it back so the caller can adjust what differs. Choice controls take their parameter directly
 * instead of through an attachment, and text buttons are only styled and placed.
 */
#include "editor/ControlFactory.h"

#include "Params.h"

namespace
{
constexpr float rotaryTravel = 2.3561945f; // 3/4 pi either side of 12 o'clock
constexpr int knobDragPixels = 180; // a drag this long sweeps the whole range
constexpr int choiceHeight = 32;

// Widened to 64 bits so that an opaque colour stays positive when stored as a property: 0xffffffff
// is kept as 4294967295, not -1.
juce::int64 argbOf (juce::Colour colour)
{
    return (juce::int64) colour.getARGB();
}
} // namespace

ControlFactory::ControlFactory (juce::Component& p, juce::AudioProcessorValueTreeState& params)
    : panel (p), parameters (params)
{
}

juce::Slider& ControlFactory::addSlider (int index, const juce::String& label, juce::Rectangle<int> bounds, juce::Colour colour, juce::Slider::SliderStyle sliderStyle, Space::SliderStyle style)
{
    const auto& def = Vespra::paramDef (index);
    auto slider = std::make_unique<juce::Slider> (sliderStyle, juce::Slider::NoTextBox);
    auto& props = slider->getProperties();
    props.set ("colour", argbOf (colour));
    Space::Look::setStyle (*slider, style);
    props.set ("label", label);

    slider->setBounds (bounds);
    slider->setTooltip (def.name);
    panel.addAndMakeVisible (*slider);
    // Attaching gives the slider its parameter's range and current value. The double-click value
    // is set afterwards so that it is the one that stands, in the slider's own units.
    attachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (parameters, def.id, *slider));
    slider->setDoubleClickReturnValue (true, (double) def.defaultValue);

    // Moving the pointer leaves the slider where it is, so the references held by the panel and
    // the attachment stay good as the vector grows.
    sliders.push_back (std::move (slider));
    return *sliders.back();
}

void ControlFactory::knob (int index, const juce::String& label, juce::Rectangle<int> bounds, juce::Colour colour, Space::SliderStyle style, bool bipolar)
{
    auto& slider = addSlider (index, label, bounds, colour, juce::Slider::RotaryHorizontalVerticalDrag, style);
    slider.getProperties().set ("bipolar", bipolar);
    slider.setRotaryParameters (-rotaryTravel, rotaryTravel, true);
    slider.setMouseDragSensitivity (knobDragPixels);
}

juce::Slider& ControlFactory::fader (int index, const juce::String& label, juce::Rectangle<int> bounds, juce::Colour colour, Space::SliderStyle style)
{
    auto& slider = addSlider (index, label, bounds, colour, juce::Slider::LinearVertical, style);
    // Replaces the default that addSlider has just set, so this must follow that call.
    if (style == Space::SliderStyle::step)
        slider.setDoubleClickReturnValue (true, 0.0);
    return slider;
}

ChoiceControl& ControlFactory::choice (int index, const juce::String& label, juce::Rectangle<int> bounds, juce::Colour colour)
{
    // The index must name a parameter held in the tree, because the control takes it by reference.
    auto* param = parameters.getParameter (Vespra::paramDef (index).id);
    jassert (param != nullptr);

    choiceControls.push_back (std::make_unique<ChoiceControl> (*param, label, colour));
    auto& control = *choiceControls.back();
    // The height passed in is ignored: bounds 50 high still give a control 32 high.
    control.setBounds (bounds.getX(), bounds.getY(), bounds.getWidth(), choiceHeight);
    panel.addAndMakeVisible (control);
    return control;
}

void ControlFactory::button (juce::TextButton& button, juce::Rectangle<int> bounds, juce::Colour colour)
{
    button.getProperties().set ("colour", argbOf (colour));
    button.setBounds (bounds);
    panel.addAndMakeVisible (button);
}

// Reaches only the sliders made so far, and a repeated call with the same value does nothing, so
// make the sliders before turning caching on.
void ControlFactory::setSlidersCached (bool cached)
{
    if (cached == slidersCached)
        return;
    slidersCached = cached;
    for (auto& slider : sliders)
        slider->setBufferedToImage (cached);
}
