// The panel's control factories: knobs, faders, choice controls and text
// buttons, each bound to its parameter by index and carrying the properties
// that the look reads ("colour", "style", "label", "bipolar").

#include "editor/VespraContent.h"

#include "PluginProcessor.h"

namespace
{
constexpr float rotaryTravel = 2.3561945f; // 3/4 pi either side of 12 o'clock
constexpr int knobDragPixels = 180; // a drag this long sweeps the whole range
constexpr int choiceHeight = 32;

// An opaque colour such as 0xff000000 is too large for a signed 32-bit int; 64 bits hold it
// without it turning negative.
juce::int64 argbOf (juce::Colour colour)
{
    return (juce::int64) colour.getARGB();
}
} // namespace

// Does the work that knob and fader share: makes the slider, gives it the properties for the look,
// places it and binds it to its parameter. The slider stays owned by sliders; the reference
// returned is for further setup.
juce::Slider& VespraContent::addSlider (int index, const juce::String& label, juce::Rectangle<int> bounds, juce::Colour colour, juce::Slider::SliderStyle sliderStyle, Space::SliderStyle style)
{
    const auto& def = Vespra::paramDef (index);
    auto slider = std::make_unique<juce::Slider> (sliderStyle, juce::Slider::NoTextBox);
    auto& props = slider->getProperties();
    props.set ("colour", argbOf (colour));
    Space::Look::setStyle (*slider, style);
    props.set ("label", label);

    slider->setBounds (bounds);
    slider->setTooltip (def.name);
    addAndMakeVisible (*slider);
    // The attachment gives the slider the parameter's range and current value. It keeps a
    // reference to the slider and unhooks itself when destroyed, so it has to go before the slider
    // does.
    attachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.apvts, def.id, *slider));
    // Comes after the attachment, which sets a double-click value of its own that would otherwise
    // replace this one.
    slider->setDoubleClickReturnValue (true, (double) def.defaultValue);

    // Moving the unique_ptr leaves the slider at the same address, so the attachment's reference
    // stays good, also when the vector grows.
    sliders.push_back (std::move (slider));
    return *sliders.back();
}

void VespraContent::knob (int index, const juce::String& label, juce::Rectangle<int> bounds, juce::Colour colour, Space::SliderStyle style, bool bipolar)
{
    auto& slider = addSlider (index, label, bounds, colour, juce::Slider::RotaryHorizontalVerticalDrag, style);
    slider.getProperties().set ("bipolar", bipolar);
    slider.setRotaryParameters (-rotaryTravel, rotaryTravel, true);
    slider.setMouseDragSensitivity (knobDragPixels);
}

juce::Slider* VespraContent::fader (int index, const juce::String& label, juce::Rectangle<int> bounds, juce::Colour colour, Space::SliderStyle style)
{
    auto& slider = addSlider (index, label, bounds, colour, juce::Slider::LinearVertical, style);
    // A step resets to no offset rather than to its stored default.
    if (style == Space::SliderStyle::step)
        slider.setDoubleClickReturnValue (true, 0.0);
    return &slider;
}

// The height in bounds is ignored in favour of choiceHeight; position and width are used as given.
// The control stays owned by choiceControls.
ChoiceControl* VespraContent::choiceControl (int index, const juce::String& label, juce::Rectangle<int> bounds, juce::Colour colour)
{
    // The id must belong to a parameter in apvts: getParameter returns null for an unknown one,
    // and ChoiceControl holds a reference.
    auto* param = processor.apvts.getParameter (Vespra::paramDef (index).id);
    jassert (param != nullptr);

    choiceControls.push_back (std::make_unique<ChoiceControl> (*param, label, colour));
    auto* control = choiceControls.back().get();
    control->setBounds (bounds.getX(), bounds.getY(), bounds.getWidth(), choiceHeight);
    addAndMakeVisible (control);
    return control;
}

// Unlike the other factories this binds no parameter, so the caller uses the returned pointer to
// give the button its action. The button stays owned by buttons.
juce::TextButton* VespraContent::button (const juce::String& text, juce::Rectangle<int> bounds, juce::Colour colour)
{
    buttons.push_back (std::make_unique<juce::TextButton> (text));
    auto* b = buttons.back().get();
    b->setButtonText (text);
    b->getProperties().set ("colour", argbOf (colour));
    b->setBounds (bounds);
    addAndMakeVisible (b);
    return b;
}
