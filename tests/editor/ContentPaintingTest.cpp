#include "editor/EditorTestSupport.h"
#include "editor/PanelFixture.h"

#include <gtest/gtest.h>

namespace
{
using C = Space::Colours;
using EditorTest::PanelFixture;

struct PaintingTest : PanelFixture
{
    /** The pixels where two renders differ, as a list of rectangles. */
    static juce::RectangleList<int> differences (const juce::Image& a, const juce::Image& b)
    {
        juce::RectangleList<int> changed;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    changed.addWithoutMerging ({ x, y, 1, 1 });
        return changed;
    }

    static bool covers (const juce::RectangleList<int>& area, const juce::RectangleList<int>& pixels)
    {
        for (const auto& p : pixels)
            if (! area.containsRectangle (p))
                return false;
        return true;
    }
};
} // namespace

// The timer repaints each twinkle's square every tick: everything the
// twinkles change between two moments must lie inside those squares.
TEST_F (PaintingTest, TwinkleSquaresHoldEverythingTheTwinklesDraw)
{
    panel->time = 0.0;
    const auto before = EditorTest::render (*panel);
    panel->time = 1.7;
    const auto after = EditorTest::render (*panel);

    juce::RectangleList<int> squares;
    for (const auto& t : panel->twinkles)
        squares.add (panel->twinkleArea (t));

    const auto changed = differences (before, after);
    EXPECT_FALSE (changed.isEmpty());
    EXPECT_TRUE (covers (squares, changed)) << "changed outside: " << changed.getBounds().toString();

    // Squares of 4 x size either way, as first drawn up, miss the spike tips.
    juce::RectangleList<int> small;
    for (const auto& t : panel->twinkles)
        small.add (juce::Rectangle<float> (8.0f * t.size, 8.0f * t.size).withCentre (t.pos).getSmallestIntegerContainer());
    EXPECT_FALSE (covers (small, changed));
}

// A meter repaint must cover the whole glow, which reaches 0.55 x the
// section's width from its centre, far past the section's frame.
TEST_F (PaintingTest, MeterAreaHoldsTheWholeGlow)
{
    for (const int k : { 0, 4, 10 })
    {
        auto& section = panel->sections[(size_t) k];
        section.level = 0.0f;
        const auto before = EditorTest::render (*panel);
        section.level = 1.0f;
        const auto after = EditorTest::render (*panel);
        section.level = 0.0f;

        const auto changed = differences (before, after);
        EXPECT_FALSE (changed.isEmpty());
        EXPECT_TRUE (covers (juce::RectangleList<int> (panel->meterArea (section)), changed)) << section.title;
        EXPECT_FALSE (covers (juce::RectangleList<int> (section.area), changed)) << section.title;
    }
}

TEST_F (PaintingTest, SectionOutlinesCarryTheSectionColour)
{
    const auto image = EditorTest::render (*panel);
    // The top edge of OSC 1, OSC 3 and ECHO against three rows inside: the
    // outline adds the section colour, so its strongest channel rises most.
    const auto strongest = [] (int r, int g, int b) { return r >= g && r >= b ? 0 : g >= b ? 1 : 2; };
    for (const auto& [k, colour] : { std::pair<int, juce::Colour> { 0, C::crimson }, { 6, C::jade }, { 13, C::gold } })
    {
        const auto area = panel->sections[(size_t) k].area;
        const auto strip = juce::Rectangle<int> (area.getX() + 150, area.getY(), 120, 1);
        const auto edge = EditorTest::meanColour (image, strip);
        const auto inside = EditorTest::meanColour (image, strip.translated (0, 3));
        const int dr = edge.getRed() - inside.getRed(), dg = edge.getGreen() - inside.getGreen(), db = edge.getBlue() - inside.getBlue();
        EXPECT_EQ (strongest (dr, dg, db), strongest (colour.getRed(), colour.getGreen(), colour.getBlue())) << k;
        EXPECT_GT (juce::jmax (dr, dg, db), 15) << k;
    }
}

TEST_F (PaintingTest, KnobArcIsItsAccentColourBrightened)
{
    // Env 1 Attack at (562, 90, 38, 50): orbit radius 17 about (581, 109).
    param (20).setValueNotifyingHost (1.0f);
    const auto image = EditorTest::render (*panel, 2.0f);
    const auto top = EditorTest::meanColour (image, { 2 * 581 - 1, 2 * 92 - 1, 2, 2 });
    EXPECT_LT (EditorTest::hueDistance (top, C::crimson.brighter (0.4f)), 0.04f);
    EXPECT_GT (top.getBrightness(), 0.6f);
}

TEST_F (PaintingTest, SwitchOnIsLit)
{
    // Echo On at (1120, 642, 56, 32): the pill's left end, clear of the text.
    const juce::Rectangle<int> pill (1124, 660, 6, 6);
    choiceOf (116).choose (0);
    const auto off = EditorTest::meanColour (EditorTest::render (*panel), pill);
    choiceOf (116).choose (1);
    const auto on = EditorTest::meanColour (EditorTest::render (*panel), pill);
    EXPECT_GT (on.getBrightness(), off.getBrightness() + 0.15f);
    EXPECT_LT (EditorTest::hueDistance (on, C::gold), 0.05f);
}

TEST_F (PaintingTest, SkyIsCachedAtTheRenderScaleAndRepeatsExactly)
{
    panel->renderScale = 1.5f;
    panel->background = {};
    EditorTest::render (*panel);
    ASSERT_FALSE (panel->background.isNull());
    EXPECT_EQ (panel->background.getWidth(), 1800);
    EXPECT_EQ (panel->background.getHeight(), 1200);

    const auto first = panel->background;
    panel->background = {};
    EditorTest::render (*panel);
    EXPECT_TRUE (differences (first, panel->background).isEmpty());
}

// After a scale change the old sky is drawn on (no paint waits for a build)
// and the new one replaces it at a later tick.
TEST_F (PaintingTest, NewScaleSkyIsBuiltWithoutBlockingPaint)
{
    EditorTest::render (*panel);
    const auto first = panel->background;
    ASSERT_EQ (first.getWidth(), 1200);

    panel->renderScale = 1.5f;
    EditorTest::render (*panel);
    EXPECT_EQ (panel->background, first);
    EXPECT_TRUE (panel->skyBuilder.isBusy());

    for (int tick = 0; tick < 500 && panel->backgroundScale != 1.5f; ++tick)
    {
        juce::Thread::sleep (10);
        panel->timerCallback();
    }
    EXPECT_EQ (panel->background.getWidth(), 1800);
    EXPECT_FALSE (panel->skyBuilder.isBusy());
}

// Writes the render for a person to look at; VESPRA_WRITE_REFERENCE=1 makes it
// the kept reference picture. No pixel comparison: fonts differ by platform.
TEST_F (PaintingTest, RenderedPanelForAPersonToLookAt)
{
    const auto image = EditorTest::render (*panel);
    const juce::File out (VESPRA_TEST_OUTPUT "/panel.png");
    out.getParentDirectory().createDirectory();
    out.deleteFile();
    {
        juce::FileOutputStream stream (out);
        ASSERT_TRUE (stream.openedOk());
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
    }
    if (juce::SystemStats::getEnvironmentVariable ("VESPRA_WRITE_REFERENCE", {}) == "1")
        out.copyFileTo (juce::File (VESPRA_EDITOR_REFERENCE "/panel.png"));

    EXPECT_TRUE (juce::File (VESPRA_EDITOR_REFERENCE "/panel.png").existsAsFile());
}
