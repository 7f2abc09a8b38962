#include "SpaceLook.h"
#include "editor/EditorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using C = Space::Colours;
constexpr float travel = 2.3561945f;

// A 54 x 66 knob: the body square is 54 x 54 about (27, 27), orbit radius 25,
// and a 12-unit caption strip below.
struct KnobFixture : ::testing::Test
{
    KnobFixture()
    {
        slider.setSize (54, 66);
        slider.getProperties().set ("colour", (juce::int64) C::azure.getARGB());
        slider.getProperties().set ("style", "planet");
    }

    juce::Image knobAt (float proportion)
    {
        juce::Image image (juce::Image::ARGB, 54, 66, true);
        juce::Graphics g (image);
        look.drawRotarySlider (g, 0, 0, 54, 66, proportion, -travel, travel, slider);
        return image;
    }

    static juce::Point<int> onOrbit (float angle, float radius = 25.0f)
    {
        return { juce::roundToInt (27.0f + radius * std::sin (angle)), juce::roundToInt (27.0f - radius * std::cos (angle)) };
    }

    static bool isArc (juce::Colour pixel)
    {
        return pixel.getAlpha() > 100 && EditorTest::hueDistance (pixel, C::azure) < 0.04f && pixel.getSaturation() > 0.3f;
    }

    Space::Look look;
    juce::Slider slider;
};
} // namespace

TEST_F (KnobFixture, MoonSitsOnTheOrbitAtTheValueAngle)
{
    // 7:30 at the start, 12 o'clock in the middle, 4:30 at the end.
    const std::pair<float, float> table[]{ { 0.0f, -travel }, { 0.5f, 0.0f }, { 1.0f, travel }, { 0.25f, -travel / 2.0f } };
    for (const auto& [proportion, angle] : table)
    {
        const auto moon = onOrbit (angle);
        const auto pixel = knobAt (proportion).getPixelAt (moon.x, moon.y);
        EXPECT_GT (pixel.getBrightness(), 0.9f) << proportion;
        EXPECT_LT (pixel.getSaturation(), 0.25f) << proportion; // white core
    }
}

TEST_F (KnobFixture, ArcRunsFromTheStartToTheValue)
{
    const auto image = knobAt (0.75f); // value angle 3/8 pi
    for (const float angle : { -2.0f, -1.0f, 0.0f, 0.8f })
    {
        const auto p = onOrbit (angle);
        EXPECT_TRUE (isArc (image.getPixelAt (p.x, p.y))) << angle;
    }
    const auto past = onOrbit (2.0f);
    EXPECT_FALSE (isArc (image.getPixelAt (past.x, past.y)));
}

TEST_F (KnobFixture, BipolarArcRunsFromTheMiddleToTheValue)
{
    slider.getProperties().set ("bipolar", true);

    const auto above = knobAt (0.75f); // from 12 o'clock clockwise to 3/8 pi
    EXPECT_TRUE (isArc (above.getPixelAt (onOrbit (0.6f).x, onOrbit (0.6f).y)));
    EXPECT_FALSE (isArc (above.getPixelAt (onOrbit (-0.6f).x, onOrbit (-0.6f).y)));

    const auto below = knobAt (0.25f); // from the value up to 12 o'clock
    EXPECT_TRUE (isArc (below.getPixelAt (onOrbit (-0.6f).x, onOrbit (-0.6f).y)));
    EXPECT_FALSE (isArc (below.getPixelAt (onOrbit (0.6f).x, onOrbit (0.6f).y)));
}

TEST_F (KnobFixture, ArcIsTheBrightenedAccentColour)
{
    const auto top = onOrbit (0.0f);
    auto image = knobAt (1.0f);
    // The 1.4-unit core stroke straddles two pixel rows; take the stronger.
    auto pixel = image.getPixelAt (top.x, top.y);
    if (image.getPixelAt (top.x, top.y - 1).getAlpha() > pixel.getAlpha())
        pixel = image.getPixelAt (top.x, top.y - 1);
    EXPECT_LT (EditorTest::hueDistance (pixel, C::azure.brighter (0.4f)), 0.03f);
    EXPECT_GT (pixel.getAlpha(), 150);
}

TEST_F (KnobFixture, SunGlowGrowsWithTheValue)
{
    slider.getProperties().set ("style", "sun");
    // Outside the body (radius 25 - 6.48), inside the glow (2.4 x that).
    const auto dim = knobAt (0.0f).getPixelAt (27, 27 + 24);
    const auto bright = knobAt (1.0f).getPixelAt (27, 27 + 24);
    EXPECT_GT (bright.getAlpha(), dim.getAlpha());
}

TEST_F (KnobFixture, CaptionShowsTheLabelUnderTheKnob)
{
    const juce::Rectangle<int> body (0, 0, 54, 54);
    EXPECT_FALSE (EditorTest::paintsOutside (knobAt (0.5f), body, juce::Colours::transparentBlack));

    slider.getProperties().set ("label", "Volume");
    EXPECT_TRUE (EditorTest::paintsOutside (knobAt (0.5f), body, juce::Colours::transparentBlack));
}

// The style travels in the property "style" under its name; a slider
// without one (or with a name of no style) is a planet when it is a knob
// and a comet when it is a fader.
TEST (SliderStyleTest, StyleIsKeptUnderItsNameInTheProperty)
{
    using Space::Look;
    using Style = Space::SliderStyle;
    const std::pair<Style, const char*> table[]{ { Style::planet, "planet" }, { Style::sun, "sun" }, { Style::comet, "comet" }, { Style::step, "step" } };
    for (const auto& [style, name] : table)
    {
        juce::Slider slider;
        Look::setStyle (slider, style);
        EXPECT_EQ (slider.getProperties()["style"].toString(), name);
        EXPECT_EQ (Look::styleOf (slider), style) << name;
    }

    juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    juce::Slider fader (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    EXPECT_EQ (Look::styleOf (knob), Style::planet);
    EXPECT_EQ (Look::styleOf (fader), Style::comet);
    knob.getProperties().set ("style", "moon");
    fader.getProperties().set ("style", "Step");
    EXPECT_EQ (Look::styleOf (knob), Style::planet);
    EXPECT_EQ (Look::styleOf (fader), Style::comet);
}

namespace
{
juce::Image faderAt (juce::Slider& slider, float sliderPos)
{
    Space::Look look;
    juce::Image image (juce::Image::ARGB, 30, 100, true);
    juce::Graphics g (image);
    look.drawLinearSlider (g, 0, 0, 30, 100, sliderPos, 0.0f, 0.0f, juce::Slider::LinearVertical, slider);
    return image;
}
} // namespace

TEST (FaderDrawingTest, CometHeadIsAtTheThumbAndItsTailFadesDownward)
{
    juce::Slider slider;
    const auto image = faderAt (slider, 30.0f);

    EXPECT_GT (image.getPixelAt (15, 30).getBrightness(), 0.9f);
    const auto nearHead = image.getPixelAt (15, 40), nearBottom = image.getPixelAt (15, 92);
    EXPECT_GT (nearHead.getAlpha(), nearBottom.getAlpha());
    EXPECT_LT (EditorTest::hueDistance (nearHead, C::gold), 0.03f); // gold without a "colour"
    EXPECT_GT (image.getPixelAt (15, 25).getAlpha(), 0); // the head's glow reaches above it
}

TEST (FaderDrawingTest, StepIsAStarOnAStemFromTheMiddle)
{
    juce::Slider slider;
    slider.getProperties().set ("style", "step");
    slider.getProperties().set ("colour", (juce::int64) C::jade.getARGB());
    const auto image = faderAt (slider, 20.0f);

    EXPECT_GT (image.getPixelAt (15, 20).getBrightness(), 0.8f); // the star's core
    EXPECT_LT (EditorTest::hueDistance (image.getPixelAt (15, 35), C::jade), 0.03f); // the stem
    EXPECT_EQ (image.getPixelAt (15, 75).getAlpha() < 40, true); // nothing under the middle
    EXPECT_GT (image.getPixelAt (11, 50).getAlpha(), 20); // the middle line
}
