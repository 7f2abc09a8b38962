#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's visual vocabulary: palette, glow and star drawing, and the
    look-and-feel that draws every control of the panel. Message thread only. */
namespace Space
{
/** The palette that the panel and the look share. */
struct Colours
{
    static inline const juce::Colour sky{ 0xff04050c };
    static inline const juce::Colour text{ 0xffdfe6ff };
    static inline const juce::Colour dim{ 0xff8a93b8 };
    static inline const juce::Colour crimson{ 0xffe0456a };
    static inline const juce::Colour azure{ 0xff4f8dff };
    static inline const juce::Colour jade{ 0xff3fcf86 };
    static inline const juce::Colour violet{ 0xffb067ff };
    static inline const juce::Colour gold{ 0xffffb43c };
    static inline const juce::Colour teal{ 0xff38d6d0 };
    static inline const juce::Colour ice{ 0xffcfe3ff };
};

/** A soft radial light: full alpha at the centre, 45 % of it at 0.45 of the
    radius, nothing at the rim. Draws nothing for alpha <= 0.001. */
void drawGlow (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, float alpha);

/** A small star: a halo when size > 0.9, optional cross spikes 7 x size long,
    and a whitened core of radius size. */
void drawStar (juce::Graphics& g, juce::Point<float> centre, float size, juce::Colour colour, float alpha, bool spikes);

/** How far a star of this size reaches from its centre, spikes and
    anti-aliasing included: the square to repaint when it changes. */
juce::Rectangle<float> starBounds (juce::Point<float> centre, float size);

/** The width of text set in one line in font, kerning included. */
float textWidth (const juce::Font& font, const juce::String& text);

/** How the look draws a slider: a knob as a planet or the sun, a fader as a
    comet or a sequencer step. */
enum class SliderStyle
{
    planet,
    sun,
    comet,
    step
};

/** The panel's look-and-feel: pill buttons, the patch box, popup menus, and
    the knobs (planets and the sun) and faders (comets and steps). Controls
    carry their accent colour as the component property "colour", sliders
    their style as the property "style". */
class Look : public juce::LookAndFeel_V4
{
public:
    Look();

    /** The one place fonts are made: the default typeface at that height,
        bold or regular. */
    static juce::Font font (float height, bool bold);

    /** The colour stored in c's property "colour" (ARGB in the low 32 bits of
        a 64-bit integer), or fallback when c has none. */
    static juce::Colour colourOf (const juce::Component& c, juce::Colour fallback);

    /** Stores style in the slider's property "style", as its name ("planet",
        "sun", "comet" or "step"). */
    static void setStyle (juce::Slider& slider, SliderStyle style);

    /** The style named by the slider's property "style"; without one (or
        with a name of no style) a planet for a knob, a comet for a fader. */
    static SliderStyle styleOf (const juce::Slider& slider);

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

    // Slider styles, knobs and faders (SliderDrawing.cpp).
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Look)
};
} // namespace Space
