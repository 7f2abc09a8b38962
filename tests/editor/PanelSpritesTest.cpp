/*
 * Compares glows drawn through PanelSprites with the same glows drawn directly by Space::drawGlow,
 * on equal dark canvases at several scales. One PanelSprites serves both passes of a case, so its
 * count of kept pictures shows whether the second pass reused the first's. A glow too faint to see
 * must leave both the canvas and that count untouched.
 */
#include "editor/PanelSprites.h"

#include "SpaceLook.h"
#include "editor/EditorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct GlowCase
{
    float scale, x, y, radius, alpha;
};

void PrintTo (const GlowCase& c, std::ostream* os)
{
    *os << "scale " << c.scale << " at " << c.x << "," << c.y << " radius " << c.radius << " alpha " << c.alpha;
}

class PanelSpritesTest : public ::testing::TestWithParam<GlowCase>
{
};

template <typename Draw>
juce::Image paintedAt (float scale, Draw&& draw)
{
    juce::Image image (juce::Image::RGB, juce::roundToInt (400 * scale), juce::roundToInt (300 * scale), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff04050c));
    g.addTransform (juce::AffineTransform::scale (scale));
    draw (g);
    return image;
}
} // namespace

// A glow copied from its picture looks as the gradient drawn afresh: within
// one step of rounding per channel, on the same pixels.
TEST_P (PanelSpritesTest, CopiedGlowMatchesTheGradient)
{
    const auto c = GetParam();
    PanelSprites sprites;
    const auto colour = Space::Colours::jade;
    const auto afresh = paintedAt (c.scale, [&] (juce::Graphics& g)
                                   { Space::drawGlow (g, { c.x, c.y }, c.radius, colour, c.alpha); });
    for (int pass = 0; pass < 2; ++pass) // the second from the kept picture
    {
        const auto copied = paintedAt (c.scale, [&] (juce::Graphics& g)
                                       { sprites.drawGlow (g, { c.x, c.y }, c.radius, colour, c.alpha); });
        // The whole canvas is compared, so paint that strays beyond the glow counts too.
        EXPECT_LE (EditorTest::largestDifference (afresh, copied, afresh.getBounds()), 2);
    }
    EXPECT_EQ (sprites.size(), 1u);
}

// Includes centres that fall between pixels (201.5 at scale 1.5 is pixel 302.25) and an alpha
// above 1.
INSTANTIATE_TEST_SUITE_P (Cases, PanelSpritesTest, ::testing::Values (GlowCase{ 1.0f, 200.0f, 150.0f, 100.0f, 0.35f }, GlowCase{ 1.5f, 201.5f, 150.25f, 95.0f, 0.2f }, GlowCase{ 1.0f, 30.5f, 40.0f, 22.0f, 1.0f }, GlowCase{ 2.0f, 120.0f, 80.0f, 60.0f, 1.5f }));

TEST (PanelSpritesAlpha, TooFaintDrawsNothing)
{
    PanelSprites sprites;
    const auto blank = paintedAt (1.0f, [] (juce::Graphics&) {});
    const auto faint = paintedAt (1.0f, [&] (juce::Graphics& g)
                                  { sprites.drawGlow (g, { 100.0f, 100.0f }, 50.0f, Space::Colours::gold, 0.001f); });
    // Alpha 0.001 is about a quarter of one 8-bit step (0.001 * 255 = 0.255), so exact equality is
    // expected here.
    EXPECT_TRUE (EditorTest::differences (blank, faint).isEmpty());
    EXPECT_EQ (sprites.size(), 0u);
}
