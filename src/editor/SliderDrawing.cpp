// Space::Look's knobs (a planet or the sun with a value arc and an orbiting
// moon) and faders (a comet rising from the bottom, or a step star on a stem).

#include "SpaceLook.h"

namespace Space
{
namespace
{
    // Angles run clockwise from twelve o'clock, as for JUCE's rotary sliders and arcs: 0 is the
    // top and pi / 2 the right. The minus before the cosine is there because y grows downwards.
    juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
    {
        return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
    }

    // Strokes the same arc twice, a wide faint line as a halo and then a thin bright one on top.
    // The caller passes the smaller angle as from.
    void drawValueArc (juce::Graphics& g, juce::Point<float> centre, float radius, float from, float to, juce::Colour c)
    {
        juce::Path arc;
        arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);

        g.setColour (c.withAlpha (0.25f));
        g.strokePath (arc, juce::PathStrokeType (3.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (c.brighter (0.4f));
        g.strokePath (arc, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    void drawPlanet (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour c, bool hovered)
    {
        const float cx = centre.x, cy = centre.y, r = radius;
        // A radial gradient: its first point, up and to the left, is the highlight, and its
        // distance to the second point sets how far the shading reaches before it is fully dark.
        juce::ColourGradient body (c.interpolatedWith (juce::Colours::white, 0.55f), cx - 0.45f * r, cy - 0.5f * r, c.darker (2.6f), cx + 0.7f * r, cy + 0.8f * r, true);
        body.addColour (0.35, c);
        g.setGradientFill (body);
        g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);

        // Restores the clip region on return; without it, whatever the caller draws next, such as
        // the moon and the label, would be cut to the planet's disc.
        juce::Graphics::ScopedSaveState saved (g);
        juce::Path disc;
        disc.addEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
        g.reduceClipRegion (disc);

        g.setColour (juce::Colours::black.withAlpha (0.13f));
        // Five bands, each as wide as the whole disc; the clip trims their ends to its edge. With
        // r = 20 they are 2.4 tall and 7.6 apart.
        for (int k = -2; k <= 2; ++k)
            g.fillRect (cx - r, cy + (float) k * r * 0.38f - 0.06f * r, 2.0f * r, 0.12f * r);

        g.setColour (c.brighter (0.6f).withAlpha (hovered ? 0.9f : 0.55f));
        // The outline is inset so that more of its stroke survives the clip, and its side is kept
        // from going negative on a tiny knob.
        const float side = juce::jmax (2.0f * r - 0.8f, 0.0f);
        g.drawEllipse (cx - r + 0.4f, cy - r + 0.4f, side, side, 1.0f);
    }

    void drawSun (juce::Graphics& g, juce::Point<float> centre, float radius, float proportion)
    {
        const float cx = centre.x, cy = centre.y, r = radius;
        // The glow grows with the value, from 0.35 at the minimum to 0.75 at the maximum, and
        // reaches well past the body, so it goes underneath.
        drawGlow (g, centre, 2.4f * r, juce::Colour (0xffffc060), proportion * 0.4f + 0.35f);

        juce::ColourGradient body (juce::Colour (0xfffffbe8), cx - 0.2f * r, cy - 0.2f * r, juce::Colour (0xffff8a20), cx + r, cy + r, true);
        body.addColour (0.5, juce::Colour (0xffffc24a));
        g.setGradientFill (body);
        g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
    }

    juce::String valueTextOf (juce::Slider& slider)
    {
        return slider.getTextFromValue (slider.getValue());
    }

    // The one place where a style and the text of its property meet.
    constexpr std::pair<SliderStyle, const char*> styleNames[]{
        { SliderStyle::planet, "planet" },
        { SliderStyle::sun, "sun" },
        { SliderStyle::comet, "comet" },
        { SliderStyle::step, "step" },
    };
} // namespace

// The style travels as text in the slider's own properties, where styleOf reads it back through
// the same table. A style without an entry there would leave the property as it was.
void Look::setStyle (juce::Slider& slider, SliderStyle style)
{
    for (const auto& [named, name] : styleNames)
        if (named == style)
            slider.getProperties().set ("style", juce::String (name));
}

// A slider whose property matches no name in the table gets the default for its kind: a planet if
// rotary, otherwise a comet.
SliderStyle Look::styleOf (const juce::Slider& slider)
{
    const auto name = slider.getProperties()["style"].toString();
    for (const auto& [style, styleName] : styleNames)
        if (name == styleName)
            return style;
    return slider.isRotary() ? SliderStyle::planet : SliderStyle::comet;
}

void Look::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto c = colourOf (slider, Colours::azure);
    const auto& props = slider.getProperties();
    const bool sun = styleOf (slider) == SliderStyle::sun;
    const bool bipolar = (bool) props["bipolar"];
    const bool hovered = slider.isMouseOverOrDragging();

    // The value arc grows from here: from the middle of the travel for a bipolar knob, otherwise
    // from its start.
    const float origin = bipolar ? (rotaryStartAngle + rotaryEndAngle) * 0.5f : rotaryStartAngle;

    // The label takes the bottom 12 pixels and the knob the largest square left above. In an area
    // of 60 x 54 that gives size 42, an orbit of 19 and a body radius of about 14.
    const int labelH = juce::jmin (height, 12);
    const float size = (float) juce::jmin (width, height - labelH);
    const juce::Point<float> centre ((float) x + (float) width / 2.0f, (float) y + (float) (height - labelH) / 2.0f);
    const float orbit = size * 0.5f - 2.0f;

    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.drawEllipse (centre.x - orbit, centre.y - orbit, 2.0f * orbit, 2.0f * orbit, 1.0f);

    const float angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);
    // Left of a bipolar knob's middle, angle is smaller than origin, so the two are put in rising
    // order. With travel from -2 to 2 and a value at -1, the arc runs from -1 to 0.
    drawValueArc (g, centre, orbit, juce::jmin (angle, origin), juce::jmax (angle, origin), c);

    // The body is painted as one picture and then laid down at a quarter of its opacity, so its
    // overlapping parts fade together. The layer must be closed before the moon, which stays at
    // full strength.
    g.beginTransparencyLayer (0.25f);
    const float body = orbit - juce::jmax (size * 0.12f, 3.0f);
    if (sun)
        drawSun (g, centre, body, sliderPosProportional);
    else
        drawPlanet (g, centre, body, c, hovered);
    g.endTransparencyLayer();

    // The same orbit and angle as the value arc, so the moon sits at the arc's moving end.
    const auto moon = onCircle (centre, orbit, angle);
    drawGlow (g, moon, 7.0f, c, 0.5f);
    g.setColour (juce::Colours::white);
    g.fillEllipse (moon.x - 2.1f, moon.y - 2.1f, 4.2f, 4.2f);

    g.setFont (font (10.5f, hovered));
    g.setColour (hovered ? juce::Colours::white : Colours::text.withAlpha (0.85f));
    // While hovered, the value takes the label's place. The box reaches 8 pixels past the knob on
    // both sides, and text still too long is squeezed to no less than 80 percent of its width.
    g.drawFittedText (hovered ? valueTextOf (slider) : props["label"].toString(),
                      { x - 8, y + height - labelH, juce::jmax (width + 16, 0), labelH },
                      juce::Justification::centred,
                      1,
                      0.8f);
}

// sliderPos is the thumb's y in pixels, not a proportion, so a smaller number means higher up.
void Look::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto c = colourOf (slider, Colours::gold);
    const bool step = styleOf (slider) == SliderStyle::step;
    const bool hovered = slider.isMouseOverOrDragging();

    const float cx = (float) x + (float) width * 0.5f;
    const float top = (float) (y + 2);
    const float bottom = (float) (y + height - 1);
    const float midY = (float) y + (float) height * 0.5f;
    const juce::Point<float> thumb (cx, sliderPos);

    // Seeded from the geometry so that the dots stay put across repaints.
    juce::Random dots (31 * x + 17 * y + width);
    // One draw per dot, from the top down, every 4 pixels; only the opacity varies, between 0.08
    // and 0.18.
    for (float dy = top; dy < bottom; dy += 4.0f)
    {
        g.setColour (juce::Colours::white.withAlpha (dots.nextFloat() * 0.1f + 0.08f));
        g.fillEllipse (cx - 0.6f, dy, 1.2f, 1.2f);
    }

    if (step)
    {
        g.setColour (juce::Colours::white.withAlpha (0.18f));
        g.drawLine (cx - 5.0f, midY, cx + 5.0f, midY, 1.0f);
        g.setColour (c.withAlpha (0.35f));
        // The stem starts at the middle line rather than the bottom, so a step reads as a rise or
        // a fall from the centre.
        g.drawLine (cx, midY, cx, sliderPos, 1.5f);
        drawStar (g, thumb, hovered ? 2.6f : 2.1f, c, 1.0f, true);
    }
    else
    {
        const float base = (float) (y + height);
        // The tail is clear at the bottom edge and strongest at the thumb. The gradient follows
        // sliderPos, so a short tail still fades over its full length.
        g.setGradientFill (juce::ColourGradient (c.withAlpha (0.0f), cx, base, c.withAlpha (0.85f), cx, sliderPos, false));
        g.fillRect (cx - 1.3f, sliderPos, 2.6f, base - sliderPos);
        drawGlow (g, thumb, hovered ? 11.0f : 8.0f, c, 0.55f);
        g.setColour (juce::Colours::white);
        g.fillEllipse (cx - 2.3f, sliderPos - 2.3f, 4.6f, 4.6f);
    }

    if (hovered)
    {
        // The text goes to the side of the thumb with more room. In a fader 100 tall from y = 0, a
        // thumb at 20 puts it below, from 26; a thumb at 80 puts it above, from 62 to 74.
        const int textTop = (int) (midY > sliderPos ? sliderPos + 6.0f : sliderPos - 18.0f);
        g.setFont (font (10.0f, true));
        g.setColour (juce::Colours::white);
        g.drawFittedText (valueTextOf (slider), { x - 20, textTop, width + 40, 12 }, juce::Justification::centred, 1);
    }
}
} // namespace Space
