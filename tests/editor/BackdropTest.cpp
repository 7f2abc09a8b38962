#include "editor/EditorTestSupport.h"
#include "editor/PanelFixture.h"

#include <gtest/gtest.h>

namespace
{
using EditorTest::covers;
using EditorTest::differences;

struct BackdropTest : EditorTest::PanelFixture
{
    Backdrop& backdrop() { return panel->backdrop(); }

    /** A new panel, with no sky yet, that wants its sky at scale. */
    void newPanelAt (float scale)
    {
        panel = std::make_unique<VespraContent> (processor);
        panel->setRenderScale (scale);
    }
};
} // namespace

TEST_F (BackdropTest, TwoPanelsHaveTheSameTwinkles)
{
    VespraContent other (processor);
    const auto& twinkles = backdrop().getTwinkles();
    ASSERT_EQ (twinkles.size(), 60u);
    for (size_t i = 0; i < 60; ++i)
    {
        const VespraContent::Twinkle& a = twinkles[i];
        const VespraContent::Twinkle& b = other.backdrop().getTwinkles()[i];
        EXPECT_EQ (a.pos, b.pos);
        EXPECT_EQ (a.size, b.size);
        EXPECT_EQ (a.speed, b.speed);
        EXPECT_EQ (a.phase, b.phase);
        EXPECT_EQ (a.colour, b.colour);
        EXPECT_TRUE (a.pos.y < 725.0f && a.size >= 0.7f && a.size < 1.8f);
    }
}

// The timer repaints each twinkle's square every tick: everything the
// twinkles change between two moments must lie inside those squares.
TEST_F (BackdropTest, TwinkleSquaresHoldEverythingTheTwinklesDraw)
{
    ASSERT_EQ (backdrop().getTime(), 0.0);
    const auto before = EditorTest::render (*panel);
    for (int tick = 0; tick < 51; ++tick) // 1.7 s on
        backdrop().advanceTwinkles();
    const auto after = EditorTest::render (*panel);

    juce::RectangleList<int> squares;
    for (const auto& t : backdrop().getTwinkles())
        squares.add (backdrop().twinkleArea (t));

    const auto changed = differences (before, after);
    EXPECT_FALSE (changed.isEmpty());
    EXPECT_TRUE (covers (squares, changed)) << "changed outside: " << changed.getBounds().toString();

    // Squares of 4 x size either way, as first drawn up, miss the spike tips.
    juce::RectangleList<int> small;
    for (const auto& t : backdrop().getTwinkles())
        small.add (juce::Rectangle<float> (8.0f * t.size, 8.0f * t.size).withCentre (t.pos).getSmallestIntegerContainer());
    EXPECT_FALSE (covers (small, changed));
}

TEST_F (BackdropTest, SkyIsCachedAtTheRenderScaleAndRepeatsExactly)
{
    newPanelAt (1.5f);
    EditorTest::render (*panel);
    ASSERT_FALSE (backdrop().getBackground().isNull());
    EXPECT_EQ (backdrop().getBackground().getWidth(), 1800);
    EXPECT_EQ (backdrop().getBackground().getHeight(), 1200);

    const auto first = backdrop().getBackground();
    newPanelAt (1.5f);
    EditorTest::render (*panel);
    EXPECT_TRUE (differences (first, backdrop().getBackground()).isEmpty());
}

// After a scale change the old sky is drawn on (no paint waits for a build)
// and the new one replaces it at a later tick.
TEST_F (BackdropTest, NewScaleSkyIsBuiltWithoutBlockingPaint)
{
    EditorTest::render (*panel);
    const auto first = backdrop().getBackground();
    ASSERT_EQ (first.getWidth(), 1200);

    panel->setRenderScale (1.5f);
    EditorTest::render (*panel);
    EXPECT_EQ (backdrop().getBackground(), first);
    EXPECT_TRUE (backdrop().isBuildingSky());

    for (int tick = 0; tick < 3000 && backdrop().getBackgroundScale() != 1.5f; ++tick)
    {
        juce::Thread::sleep (10);
        panel->timer().tick();
    }
    EXPECT_EQ (backdrop().getBackground().getWidth(), 1800);
    EXPECT_FALSE (backdrop().isBuildingSky());
}

// An idle panel copies its decorations from the cached picture; a panel
// with a meter glowing draws them afresh. A glow too faint to draw (alpha
// 0.35 x 0.002, below 0.001) switches the way without changing the picture,
// so both ways must give the same pixels, at the sky's scale of 1 and 1.5,
// on opaque and on alpha window images alike.
TEST_F (BackdropTest, DecoratedSkyGivesTheSamePixelsAsDrawingAfresh)
{
    const auto render = [this] (juce::Image::PixelFormat format, float scale, juce::Rectangle<int> area)
    {
        juce::Image image (format, juce::roundToInt (1200.0f * scale), juce::roundToInt (800.0f * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.reduceClipRegion (area);
        panel->paintEntireComponent (g, true);
        return image;
    };
    const juce::Rectangle<int> whole (1200, 800), twinkle = backdrop().twinkleArea (backdrop().getTwinkles().front());

    for (const float scale : { 1.0f, 1.5f })
    {
        newPanelAt (scale);
        for (const auto format : { juce::Image::RGB, juce::Image::ARGB })
            for (const bool labels : { true, false })
            {
                switchLabels (labels);
                panel->showMeterLevel (0, 0.0f);
                // A whole-panel paint leaves the decorated sky to a small one.
                render (format, scale, whole);
                EXPECT_TRUE (backdrop().getDecorated().isNull() || backdrop().isDecoratedWithLabels() != labels);
                render (format, scale, twinkle);
                ASSERT_FALSE (backdrop().getDecorated().isNull());
                EXPECT_EQ (backdrop().isDecoratedWithLabels(), labels);
                const auto fromCache = render (format, scale, whole);

                panel->showMeterLevel (0, 0.002f);
                const auto afresh = render (format, scale, whole);
                EXPECT_TRUE (differences (fromCache, afresh).isEmpty())
                    << "scale " << scale << ", format " << (int) format << ", labels " << labels;
            }
    }
}

// A chord that dies away: its levels fall by 0.9 per block and settle just
// above 0. Once they have, no section glows, the panel's picture is its
// fresh one again (but for the twinkles, which moved on), and small repaints
// copy the cached picture again.
TEST_F (BackdropTest, PanelReturnsToItsFreshPictureAfterAChordDiesAway)
{
    // The first paint builds the sky; the tick after it caches the controls'
    // pictures, which panels show from then on.
    EditorTest::render (*panel);
    panel->timer().tick();
    const auto fresh = EditorTest::render (*panel);
    const auto setLevels = [this] (float level)
    {
        for (auto& l : processor.sourceLevels)
            l.store (level);
    };

    processor.activeVoices.store (8);
    setLevels (0.3f);
    panel->timer().tick();
    EXPECT_GT (panel->sections()[0].level, 0.0f);
    EXPECT_GE (panel->sections()[2].step, 0);

    processor.activeVoices.store (0);
    for (float level = 0.3f; level > 0.009f; level *= 0.9f)
    {
        setLevels (level);
        panel->timer().tick();
    }
    for (const float settled : { 0.009f, 0.0099f, 0.0f, 0.0095f })
    {
        setLevels (settled);
        panel->timer().tick();
    }

    juce::RectangleList<int> twinkles;
    for (const auto& twinkle : backdrop().getTwinkles())
        twinkles.add (backdrop().twinkleArea (twinkle));
    for (const auto& section : panel->sections())
    {
        EXPECT_EQ (section.level, 0.0f) << section.title;
        EXPECT_EQ (section.step, -1) << section.title;
    }
    const auto changed = differences (fresh, EditorTest::render (*panel));
    EXPECT_TRUE (covers (twinkles, changed));

    juce::Image window (juce::Image::RGB, 1200, 800, true);
    juce::Graphics g (window);
    g.reduceClipRegion (twinkles.getRectangle (0));
    panel->paintEntireComponent (g, true);
    EXPECT_FALSE (backdrop().getDecorated().isNull()) << "a small repaint copies the cached picture";
}

// A tick changes the picture only where a twinkle's brightness step changed,
// and only those twinkles are due a repaint; most ticks leave most alone.
TEST_F (BackdropTest, TwinklesChangeOnlyWhenTheirBrightnessStepDoes)
{
    EditorTest::render (*panel);
    int changedSteps = 0;
    for (int tick = 0; tick < 30; ++tick)
    {
        const auto before = EditorTest::render (*panel);
        const auto stepsBefore = backdrop().getShownSteps();
        backdrop().advanceTwinkles();

        juce::RectangleList<int> due;
        for (size_t i = 0; i < stepsBefore.size(); ++i)
            if (backdrop().getShownSteps()[i] != stepsBefore[i])
            {
                due.add (backdrop().twinkleArea (backdrop().getTwinkles()[i]));
                ++changedSteps;
            }
        EXPECT_TRUE (covers (due, differences (before, EditorTest::render (*panel)))) << "tick " << tick;
    }
    EXPECT_GT (changedSteps, 0);
    EXPECT_LT (changedSteps, 30 * 60 / 2);
}
