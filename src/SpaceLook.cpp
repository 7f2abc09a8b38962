/*
 * Draws the editor's glows and stars with plain vector calls, and sets the colours, fonts and
 * shapes of its buttons, menus and combo boxes. Glow and star share one radial gradient helper,
 * and the star's repaint square is derived from the same spike length as its drawing, so the two
 * stay in step. The constructor fills the framework's colour table, while the accent of a button
 * or combo box is read from the component itself at each paint. Nothing is kept between paints, so
 * a changed property shows at the next repaint.
 */
#include "SpaceLook.h"

namespace Space
{
namespace
{
    // The glow's gradient: full alpha at the centre, 45 % at 0.45 of the radius.
    void fillGlowCircle (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, float alpha)
    {
        // The second point lies on the rim: its distance from the centre sets the gradient's
        // radius, so alpha reaches 0 just where the ellipse ends and no edge shows.
        juce::ColourGradient gradient (colour.withAlpha (alpha), centre, colour.withAlpha (0.0f), centre + juce::Point<float> (radius, 0.0f), true);
        gradient.addColour (0.45, colour.withAlpha (0.45f * alpha));
        g.setGradientFill (gradient);
        g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
    }

    juce::Rectangle<float> insetBounds (const juce::Component& c)
    {
        // Half a unit in on each side, so a 1-unit outline stays inside the component: a width of
        // 100 gives 0.5 to 99.5, and the stroke covers 0 to 100. The jmax keeps an empty component
        // from giving a negative size.
        return { 0.5f, 0.5f, (float) juce::jmax (c.getWidth() - 1, 0), (float) juce::jmax (c.getHeight() - 1, 0) };
    }

    // In multiples of the star's size; drawStar and starBounds must both use it, or moving stars
    // would leave spike ends behind.
    constexpr float spikeLength = 7.0f;
} // namespace

void drawGlow (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, float alpha)
{
    if (alpha <= 0.001f)
        return;

    fillGlowCircle (g, centre, radius, colour, juce::jmin (alpha, 1.0f));
}

void drawStar (juce::Graphics& g, juce::Point<float> centre, float size, juce::Colour colour, float alpha, bool spikes)
{
    const float a = juce::jlimit (0.0f, 1.0f, alpha);

    if (size > 0.9f)
        fillGlowCircle (g, centre, 3.5f * size, colour, 0.25f * a);

    if (spikes)
    {
        const float reach = spikeLength * size;
        g.setColour (colour.withAlpha (0.45f * a));
        g.drawLine (centre.x - reach, centre.y, centre.x + reach, centre.y, 0.6f);
        g.drawLine (centre.x, centre.y - reach, centre.x, centre.y + reach, 0.6f);
    }

    // Alpha is set after the mix, because interpolating with opaque white would raise it too. The
    // core comes last, to lie over halo and spikes.
    g.setColour (colour.interpolatedWith (juce::Colours::white, 0.6f).withAlpha (a));
    g.fillEllipse (centre.x - size, centre.y - size, 2.0f * size, 2.0f * size);
}

juce::Rectangle<float> starBounds (juce::Point<float> centre, float size)
{
    // The spikes reach furthest (the halo only 3.5 x size); one more unit
    // covers the line's half thickness and the anti-aliased edge.
    const float reach = spikeLength * size + 1.0f;
    // For size 2 the reach is 15, giving a square of side 30.
    return { centre.x - reach, centre.y - reach, 2.0f * reach, 2.0f * reach };
}

float textWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // From glyph 0, -1 takes in the whole line; true counts whitespace, so trailing spaces add to
    // the width.
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}

//==============================================================================
Look::Look()
{
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xf00a0c1c));
    setColour (juce::PopupMenu::textColourId, Colours::text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, Colours::azure.withAlpha (0.35f));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
    setColour (juce::ComboBox::textColourId, Colours::text);
    setColour (juce::TextButton::textColourOffId, Colours::text);
    setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    setColour (juce::Label::textColourId, Colours::text);
    setColour (juce::TooltipWindow::backgroundColourId, juce::Colour (0xf00a0c1c));
    setColour (juce::TooltipWindow::textColourId, Colours::text);
    setColour (juce::TooltipWindow::outlineColourId, Colours::dim.withAlpha (0.4f));
}

juce::Font Look::font (float height, bool bold)
{
    // Where the default family has no face named "Regular" (DejaVu Sans calls
    // it "Book"), the framework picks the family's plain face.
    return juce::Font (height, juce::Font::plain).withTypefaceStyle (bold ? "Bold" : "Regular");
}

juce::Colour Look::colourOf (const juce::Component& c, juce::Colour fallback)
{
    const auto* stored = c.getProperties().getVarPointer ("colour");
    if (stored == nullptr)
        return fallback;

    // Read as 64 bits because an opaque ARGB value exceeds a signed 32-bit integer; the mask also
    // gives the right colour for one stored as a negative number.
    return juce::Colour ((juce::uint32) ((juce::int64) *stored & 0xffffffff));
}

void Look::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto c = colourOf (button, Colours::azure);
    const auto r = insetBounds (button);
    const float corner = r.getHeight() * 0.5f;
    const bool on = button.getToggleState();

    // The toggled state wins over pressed, and pressed over highlighted, so a button that is on
    // looks the same under the mouse.
    const float fillAlpha = on ? 0.45f : shouldDrawButtonAsDown      ? 0.35f
                                     : shouldDrawButtonAsHighlighted ? 0.22f
                                                                     : 0.12f;
    g.setColour (c.withAlpha (fillAlpha));
    g.fillRoundedRectangle (r, corner);

    g.setColour (c.withAlpha (on || shouldDrawButtonAsHighlighted ? 0.9f : 0.5f));
    g.drawRoundedRectangle (r, corner, 1.0f);
}

juce::Font Look::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // A height of 20 gives 11; from 22 upwards the text stays at 12.
    return font (juce::jmin (0.55f * (float) buttonHeight, 12.0f), true);
}

void Look::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.setColour (button.getToggleState() ? juce::Colours::white : Colours::text);
    g.drawFittedText (button.getButtonText(),
                      { 4, 0, juce::jmax (button.getWidth() - 8, 0), juce::jmax (button.getHeight(), 0) },
                      juce::Justification::centred,
                      1);
}

void Look::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
}

void Look::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const auto r = insetBounds (box);
    g.setColour (juce::Colour (0x700a0c1c));
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (colourOf (box, Colours::ice).withAlpha (0.45f));
    g.drawRoundedRectangle (r, 6.0f, 1.0f);

    const float w = (float) width;
    const float midY = (float) height / 2.0f;
    juce::Path arrow;
    // Spans 18 to 10 units from the right edge, clear of the label, which positionComboBoxText
    // ends 20 units from it.
    arrow.addTriangle (w - 18.0f, midY - 2.0f, w - 10.0f, midY - 2.0f, w - 14.0f, midY + 3.0f);
    g.setColour (Colours::text.withAlpha (0.7f));
    g.fillPath (arrow);
}

juce::Font Look::getComboBoxFont (juce::ComboBox&)
{
    return font (14.0f, true);
}

void Look::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (8, 1, box.getWidth() - 28, box.getHeight() - 2);

    const auto wanted = getComboBoxFont (box);
    if (label.getFont() != wanted)
        label.setFont (wanted);
}
} // namespace Space
