/*
 * Draws stars, glows, buttons and combo boxes into transparent images and judges them by the
 * pixels left behind, so that alpha 0 means nothing was painted. The image helpers at the top
 * serve the drawing tests. Each of those wraps one drawing call in a lambda, gets the finished
 * image back, then reads chosen pixels or asks whether paint lies outside a rectangle. The other
 * tests compare colour arithmetic, fonts and registered colours with expected values directly.
 */
#include "SpaceLook.h"
#include "editor/EditorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using C = Space::Colours;

juce::Image blank (int w, int h)
{
    // The last argument clears the pixels. Without it their contents would be undefined, and the
    // tests that read alpha as painted or unpainted would mean nothing.
    return juce::Image (juce::Image::ARGB, w, h, true);
}

// Runs the callback on a graphics context over a fresh image. Image is a handle to shared pixels,
// so the returned one holds all that was drawn.
template <typename Draw>
juce::Image drawn (int w, int h, Draw&& draw)
{
    auto image = blank (w, h);
    juce::Graphics g (image);
    draw (g);
    return image;
}

// Both images must have the same size, because the loops take their bounds from the first alone.
// Pixels are compared exactly, alpha included.
bool sameImages (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// The permitted area is an empty rectangle, so a painted pixel anywhere counts as outside it.
bool isEmpty (const juce::Image& image)
{
    return !EditorTest::paintsOutside (image, {}, juce::Colours::transparentBlack);
}
} // namespace

TEST (SpaceLookTest, AlphaFractionsGiveTheListedBytes)
{
    // Each byte is the fraction times 255, rounded to the nearest whole number, with halves going
    // to the even one: 0.5 gives 127.5 and so 128 (0x80), while 0.7 gives 178.5 and so 178 (0xb2).
    const std::pair<float, juce::uint8> table[]{
        { 0.1f, 0x1a },
        { 0.12f, 0x1f },
        { 0.13f, 0x21 },
        { 0.14f, 0x24 },
        { 0.18f, 0x2e },
        { 0.22f, 0x38 },
        { 0.25f, 0x40 },
        { 0.35f, 0x59 },
        { 0.4f, 0x66 },
        { 0.45f, 0x73 },
        { 0.5f, 0x80 },
        { 0.55f, 0x8c },
        { 0.6f, 0x99 },
        { 0.7f, 0xb2 },
        { 0.85f, 0xd9 },
        { 0.9f, 0xe6 },
        { 0.0f, 0x00 },
        { 1.0f, 0xff },
    };
    for (const auto& [fraction, byte] : table)
        EXPECT_EQ (C::azure.withAlpha (fraction).getAlpha(), byte) << fraction;
}

TEST (SpaceLookTest, BrighterAndDarkerFollowTheTruncatedFormulas)
{
    for (const auto colour : { C::sky, C::crimson, C::azure, C::jade, C::violet, C::gold, C::teal, C::ice })
        for (const float k : { 0.3f, 0.4f, 0.5f, 0.6f, 2.6f })
        {
            const auto b = colour.brighter (k), d = colour.darker (k);
            // Brightening divides the distance to 255 by 1 + k, darkening divides the channel
            // itself, and the cast drops the fraction. For a channel of 100 and k = 0.6, bright
            // gives 255 - 96.875 = 158.125, so 158, and dark gives 62.5, so 62 where rounding up
            // would give 63.
            const auto bright = [k] (int c)
            { return (int) (255.0f - (255.0f - (float) c) / (1.0f + k)); };
            const auto dark = [k] (int c)
            { return (int) ((float) c / (1.0f + k)); };
            EXPECT_EQ (b.getRed(), bright (colour.getRed()));
            EXPECT_EQ (b.getBlue(), bright (colour.getBlue()));
            EXPECT_EQ (d.getGreen(), dark (colour.getGreen()));
            // Only the colour channels move; brightening must keep the alpha.
            EXPECT_EQ (b.getAlpha(), colour.getAlpha());
        }
}

TEST (SpaceLookTest, GlowAtOrBelowThresholdDrawsNothingAndAboveOneIsCapped)
{
    const auto glow = [] (float alpha)
    {
        return drawn (40, 40, [alpha] (juce::Graphics& g)
                      { Space::drawGlow (g, { 20.0f, 20.0f }, 15.0f, C::gold, alpha); });
    };
    // Together with the 0.01 case below, this places the cut-off at 0.001 or above and below 0.01.
    // A negative alpha must also draw nothing.
    EXPECT_TRUE (isEmpty (glow (0.001f)));
    EXPECT_TRUE (isEmpty (glow (-1.0f)));
    EXPECT_FALSE (isEmpty (glow (0.01f)));
    EXPECT_TRUE (sameImages (glow (3.0f), glow (1.0f)));

    // This pixel's middle lies about 0.7 units from the glow's centre, so the check asks for
    // nearly full alpha, not exactly 255.
    const auto centre = glow (1.0f).getPixelAt (20, 20);
    EXPECT_GT (centre.getAlpha(), 240);
    EXPECT_EQ (glow (1.0f).getPixelAt (20, 36).getAlpha(), 0); // past the radius
}

TEST (SpaceLookTest, StarHasAHaloOnlyAboveSizePointNine)
{
    const auto star = [] (float size)
    {
        return drawn (40, 40, [size] (juce::Graphics& g)
                      { Space::drawStar (g, { 20.0f, 20.0f }, size, C::ice, 1.0f, false); });
    };
    // 2.1 units from the centre: outside the core, inside a halo of 3.5 x size.
    EXPECT_EQ (star (0.9f).getPixelAt (21, 21).getAlpha(), 0);
    // A halo at size 0.9 would reach 3.15 units and cover this pixel too, so the zero above shows
    // that no halo was drawn, not that one fell short.
    EXPECT_GT (star (1.0f).getPixelAt (21, 21).getAlpha(), 0);

    // Spikes are requested and the size is well above 0.9, so only the zero alpha can keep the
    // image empty.
    const auto invisible = drawn (40, 40, [] (juce::Graphics& g)
                                  { Space::drawStar (g, { 20.0f, 20.0f }, 2.0f, C::ice, 0.0f, true); });
    EXPECT_TRUE (isEmpty (invisible));
}

// A twinkle's repaint square must hold all of its star: spikes reach 7 x size.
TEST (SpaceLookTest, StarBoundsHoldTheWholeSpikedStar)
{
    for (const float size : { 0.42f, 0.7f, 1.1f, 1.8f, 2.6f })
        for (const float offset : { 0.0f, 0.3f, 0.5f })
        {
            // Fractional centres move the spike tips across pixel borders, which tests the outward
            // rounding of the bounds. The largest star reaches 18.2 units from the centre and so
            // stays inside the 64-pixel image, where no overshoot is clipped out of sight.
            const juce::Point<float> centre (32.0f + offset, 32.0f + offset);
            const auto image = drawn (64, 64, [&] (juce::Graphics& g)
                                      { Space::drawStar (g, centre, size, C::ice, 1.0f, true); });
            const auto bounds = Space::starBounds (centre, size).getSmallestIntegerContainer();
            EXPECT_FALSE (EditorTest::paintsOutside (image, bounds, juce::Colours::transparentBlack)) << size;

            // A square of 4 x size each way (too small) loses the spike tips.
            const auto tooSmall = juce::Rectangle<float> (8.0f * size, 8.0f * size).withCentre (centre).getSmallestIntegerContainer();
            // This proves that the check above can fail. At size 0.42 and offset 0 the small
            // square spans 30.32 to 33.68, widened to 30 to 34, while the spikes reach from 29.06
            // to 34.94.
            EXPECT_TRUE (EditorTest::paintsOutside (image, tooSmall, juce::Colours::transparentBlack)) << size;
        }
}

TEST (SpaceLookTest, ColourPropertyIsReadBackOrFallsBack)
{
    juce::Component c;
    EXPECT_EQ (Space::Look::colourOf (c, C::azure), C::azure);

    // The property is stored as a 64-bit integer because an opaque ARGB value has its top bit set
    // and would turn negative in a signed 32-bit one.
    c.getProperties().set ("colour", (juce::int64) C::violet.getARGB());
    EXPECT_EQ (Space::Look::colourOf (c, C::azure), C::violet);

    // Only the low 32 bits count.
    c.getProperties().set ("colour", (juce::int64) C::teal.getARGB() | ((juce::int64) 1 << 40));
    EXPECT_EQ (Space::Look::colourOf (c, C::azure), C::teal);
}

TEST (SpaceLookTest, FontsAreTheDefaultFaceInBoldOrRegular)
{
    const auto bold = Space::Look::font (12.0f, true);
    const auto regular = Space::Look::font (10.5f, false);
    EXPECT_FLOAT_EQ (bold.getHeight(), 12.0f);
    EXPECT_TRUE (bold.isBold());
    EXPECT_FALSE (regular.isBold());
    EXPECT_EQ (bold.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    // The typeface found must draw text (a regular face exists even where it
    // is not called "Regular").
    EXPECT_GT (regular.getStringWidthFloat ("Volume"), 10.0f);
    // The bold font is heavier and also taller here, 12 against 10.5, so the same word must come
    // out wider.
    EXPECT_GT (bold.getStringWidthFloat ("Volume"), regular.getStringWidthFloat ("Volume"));
}

TEST (SpaceLookTest, ButtonFontFollowsTheButtonHeightUpToTwelve)
{
    Space::Look look;
    juce::TextButton button;
    // The expected heights fit 0.55 times the button height with a cap of 12: 20 gives 11, 22
    // gives 12.1 and is cut to 12, and 10 gives 5.5.
    const std::pair<int, float> table[]{ { 20, 11.0f }, { 22, 12.0f }, { 26, 12.0f }, { 10, 5.5f } };
    for (const auto& [height, fontHeight] : table)
    {
        EXPECT_FLOAT_EQ (look.getTextButtonFont (button, height).getHeight(), fontHeight) << height;
        EXPECT_TRUE (look.getTextButtonFont (button, height).isBold());
    }
    juce::ComboBox box;
    EXPECT_FLOAT_EQ (look.getComboBoxFont (box).getHeight(), 14.0f);
}

TEST (SpaceLookTest, LookSetsTheMenuLabelAndTooltipColours)
{
    Space::Look look;
    const std::pair<int, juce::Colour> table[]{
        { juce::PopupMenu::backgroundColourId, juce::Colour (0xf00a0c1c) },
        { juce::PopupMenu::textColourId, C::text },
        { juce::PopupMenu::highlightedBackgroundColourId, C::azure.withAlpha (0.35f) },
        { juce::PopupMenu::highlightedTextColourId, juce::Colours::white },
        { juce::ComboBox::textColourId, C::text },
        { juce::TextButton::textColourOffId, C::text },
        { juce::TextButton::textColourOnId, juce::Colours::white },
        { juce::Label::textColourId, C::text },
        { juce::TooltipWindow::backgroundColourId, juce::Colour (0xf00a0c1c) },
        { juce::TooltipWindow::textColourId, C::text },
        { juce::TooltipWindow::outlineColourId, C::dim.withAlpha (0.4f) },
    };
    // Ids are printed in hex, the form in which the framework declares them, so a failing one can
    // be searched for.
    for (const auto& [id, colour] : table)
        EXPECT_EQ (look.findColour (id), colour) << std::hex << id;
}

namespace
{
// Fill and outline alpha of a pill button for each of its states.
struct ButtonState
{
    bool on, highlighted, down;
    // Expected opacities from 0 to 1 of each layer on its own, before the outline is blended over
    // the fill.
    float fill, outline;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ButtonState. Failures then name the state instead of dumping its bytes.
void PrintTo (const ButtonState& state, std::ostream* os)
{
    *os << (state.on ? "on" : "off") << (state.highlighted ? ", highlighted" : "") << (state.down ? ", down" : "");
}

class ButtonBackgroundTest : public ::testing::TestWithParam<ButtonState>
{
};
} // namespace

TEST_P (ButtonBackgroundTest, FillAndOutlineFollowTheState)
{
    const auto state = GetParam();
    Space::Look look;
    juce::TextButton button;
    button.setSize (100, 20);
    button.setToggleState (state.on, juce::dontSendNotification);
    button.getProperties().set ("colour", (juce::int64) C::gold.getARGB());

    // The on state reaches the look through the button's toggle state, the other two as arguments.
    // Red is passed as the background so that its use would show up in the fill.
    const auto image = drawn (100, 20, [&] (juce::Graphics& g)
                              { look.drawButtonBackground (g, button, juce::Colours::red, state.highlighted, state.down); });

    // The middle of the button is clear of the outline, so this pixel shows the fill alone.
    const auto fill = image.getPixelAt (50, 10);
    EXPECT_NEAR (fill.getAlpha(), C::gold.withAlpha (state.fill).getAlpha(), 1);
    EXPECT_EQ (fill.getRed(), C::gold.getRed()); // the given background colour is not used

    // The outline runs along y = 0.5 over the half pixel of fill below it.
    const auto edge = image.getPixelAt (50, 0);
    // The outline is blended over a fill that covers half the pixel. For the plain off state that
    // is 0.5 + 0.5 x 0.12 x 0.5 = 0.53, an alpha of about 135.
    const float expected = state.outline + 0.5f * state.fill * (1.0f - state.outline);
    EXPECT_NEAR (edge.getAlpha(), expected * 255.0f, 4.0f);
}

// On outranks down, and down outranks highlighted, for the fill. The outline is 0.9 when the
// button is on or highlighted; pressing alone leaves it at 0.5.
INSTANTIATE_TEST_SUITE_P (States, ButtonBackgroundTest, ::testing::Values (ButtonState{ false, false, false, 0.12f, 0.5f }, ButtonState{ false, true, false, 0.22f, 0.9f }, ButtonState{ false, false, true, 0.35f, 0.5f }, ButtonState{ false, true, true, 0.35f, 0.9f }, ButtonState{ true, false, false, 0.45f, 0.9f }, ButtonState{ true, true, true, 0.45f, 0.9f }));

TEST (SpaceLookTest, ComboBoxOutlineFallsBackToIce)
{
    Space::Look look;
    juce::ComboBox box;
    box.setSize (120, 28);
    const auto image = drawn (120, 28, [&] (juce::Graphics& g)
                              { look.drawComboBox (g, 120, 28, false, 0, 0, 0, 0, box); });

    const auto edge = image.getPixelAt (60, 0);
    // No colour property is set on the box, so the fallback must appear. Hue is compared because
    // blending at the edge changes the alpha but hardly the hue.
    EXPECT_LT (EditorTest::hueDistance (edge, C::ice), 0.03f);
    // An unpainted or grey pixel has equal red and blue, so this also demands that some bluish
    // paint is there.
    EXPECT_GT (edge.getBlue(), edge.getRed());
}
