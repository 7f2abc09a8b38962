#include "editor/SkyPainter.h"
#include "editor/EditorTestSupport.h"
#include "editor/PanelFixture.h"

#include <gtest/gtest.h>

namespace
{
// The kept checksum of the panel's sky at 1x. It guards the sky against
// accidental change; after a deliberate one, run the tests once with
// VESPRA_UPDATE_GOLDEN=1 to write the new value.
const juce::File goldenSkyFile (VESPRA_EDITOR_REFERENCE "/sky-1x.hash");

/** A 64-bit FNV-1a hash of the image's pixel bytes, row by row. */
juce::String pixelChecksum (const juce::Image& image)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    juce::uint64 hash = 0xcbf29ce484222325ull;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const auto* row = pixels.getLinePointer (y);
        for (int i = 0; i < image.getWidth() * pixels.pixelStride; ++i)
            hash = (hash ^ row[i]) * 0x100000001b3ull;
    }
    return juce::String::toHexString ((juce::int64) hash);
}

int channelDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()));
}

juce::Colour pixelAt (const juce::Image& image, juce::Point<float> p)
{
    return image.getPixelAt ((int) p.x, (int) p.y);
}

struct SkyTest : EditorTest::PanelFixture
{
    /** The sky exactly as a new panel caches it at 1x. */
    juce::Image panelSky()
    {
        EXPECT_EQ (panel->backdrop().getRenderScale(), 1.0f);
        EditorTest::render (*panel);
        return panel->backdrop().getBackground();
    }
};
} // namespace

TEST (SkyPainterTest, FirstBandGlowComesFromTheSkyGenerator)
{
    juce::Random sky (Space::skySeed);
    const auto glow = Space::nextBandGlow (sky);
    EXPECT_NEAR (glow.centre.x, 215.53f, 0.005f);
    EXPECT_NEAR (glow.centre.y, 590.84f, 0.005f);
    EXPECT_NEAR (glow.radius, 112.64f, 0.005f);
    EXPECT_NEAR (glow.blend, 0.0858f, 0.00005f);

    // Six draws per glow: the second glow starts with the seventh value.
    juce::Random replay (Space::skySeed);
    for (int i = 0; i < 6; ++i)
        replay.nextFloat();
    EXPECT_FLOAT_EQ (Space::nextBandGlow (sky).centre.x, 1200.0f * replay.nextFloat());
}

TEST_F (SkyTest, PanelSkyMatchesItsKeptChecksum)
{
    const auto sky = panelSky();
    ASSERT_EQ (sky.getWidth(), 1200);
    ASSERT_EQ (sky.getHeight(), 800);
    const auto checksum = pixelChecksum (sky);

    if (juce::SystemStats::getEnvironmentVariable ("VESPRA_UPDATE_GOLDEN", {}) == "1")
    {
        ASSERT_TRUE (goldenSkyFile.replaceWithText (checksum + "\n"));
    }

    ASSERT_TRUE (goldenSkyFile.existsAsFile()) << "run once with VESPRA_UPDATE_GOLDEN=1";
    EXPECT_EQ (checksum, goldenSkyFile.loadFileAsString().trim());
}

// The base gradient runs from 0xff0a0c1c at the top left to 0xff020208 at
// the bottom right; the band, the glows and the galaxy stay clear of both.
TEST (SkyPainterTest, BaseGradientShowsAtTheCorners)
{
    const auto sky = Space::paintSky ({}, 1.0f);
    EXPECT_LE (channelDistance (sky.getPixelAt (0, 0), juce::Colour (0xff0a0c1c)), 1);
    EXPECT_LE (channelDistance (sky.getPixelAt (1199, 799), juce::Colour (0xff020208)), 1);
}

// The warm core, 0xfffff2d8 at alpha 0.5 (byte 0x80), lies over a dark sky
// (no channel above 40): each channel is half the core's plus at most half
// of 40, and red, green and blue fall in the core's order.
TEST_F (SkyTest, IceGlowHasItsWarmCoreBesideTheTitle)
{
    const auto core = panelSky().getPixelAt (262, 28);
    const juce::Colour warm (0xfffff2d8);
    const float alpha = 128.0f / 255.0f;
    for (const auto& [channel, ofCore] : { std::pair{ core.getRed(), warm.getRed() },
                                           { core.getGreen(), warm.getGreen() },
                                           { core.getBlue(), warm.getBlue() } })
    {
        EXPECT_GE ((float) channel, alpha * (float) ofCore - 1.0f) << core.toDisplayString (false);
        EXPECT_LE ((float) channel, alpha * (float) ofCore + (1.0f - alpha) * 40.0f) << core.toDisplayString (false);
    }
    EXPECT_GT (core.getRed(), core.getGreen());
    EXPECT_GT (core.getGreen(), core.getBlue());

    // Beyond the core's radius of 21 only the faint ice glow is left.
    EXPECT_LT (panel->backdrop().getBackground().getPixelAt (262 + 40, 28).getBrightness(), 0.25f);
}

// The field stars and the bright stars go on with the band's generator,
// untouched by the nebulae's own: replaying 90 x 6 band draws and 1400 x 6
// field-star draws finds each bright star, recognised by its spikes (lit
// straight out from the centre, dark on the diagonals at the same distance).
TEST_F (SkyTest, BrightStarsContinueTheSkyGenerator)
{
    const auto sky = panelSky();
    juce::Random replay (Space::skySeed);
    for (int i = 0; i < 90 * 6 + 1400 * 6; ++i)
        replay.nextFloat();

    int checked = 0;
    for (int i = 0; i < 22; ++i)
    {
        const float x = 1200.0f * replay.nextFloat();
        const float y = 800.0f * replay.nextFloat();
        const juce::Point<float> centre (x, y);
        const float size = 0.9f * replay.nextFloat() + 0.9f;
        replay.nextFloat(); // colour

        const float reach = 5.0f * size;
        if (!juce::Rectangle<float> (reach, reach, 1200.0f - 2.0f * reach, 800.0f - 2.0f * reach).contains (centre))
            continue;

        float spikes = 0.0f, diagonals = 0.0f;
        for (const auto& [dx, dy] : { std::pair{ 1.0f, 0.0f }, { -1.0f, 0.0f }, { 0.0f, 1.0f }, { 0.0f, -1.0f } })
        {
            spikes += pixelAt (sky, centre + juce::Point<float> (dx, dy) * reach).getBrightness();
            diagonals += pixelAt (sky, centre + juce::Point<float> (dx + dy, dy - dx) * (reach * 0.7071f)).getBrightness();
        }
        EXPECT_GT (spikes, diagonals + 0.3f) << "bright star " << i << " at " << centre.toString();
        ++checked;
    }
    EXPECT_GE (checked, 18);
}

// A build at another scale is the same sky at the new resolution: the 2x
// image averaged over 2 x 2 pixels is close to the 1x image.
TEST_F (SkyTest, OtherScaleGivesTheSameSky)
{
    const auto one = panelSky();
    VespraContent other (processor);
    other.setRenderScale (2.0f);
    EditorTest::render (other);
    const auto two = other.backdrop().getBackground();
    ASSERT_EQ (two.getWidth(), 2400);

    double difference = 0.0;
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1200; ++x)
            difference += std::abs (EditorTest::meanColour (two, { 2 * x, 2 * y, 2, 2 }).getBrightness()
                                    - one.getPixelAt (x, y).getBrightness());
    EXPECT_LT (difference / (1200.0 * 800.0), 0.01);
}

TEST (SkyPainterTest, TinyScaleStillGivesAPixel)
{
    const auto sky = Space::paintSky ({}, 0.0004f);
    EXPECT_EQ (sky.getWidth(), 1);
    EXPECT_EQ (sky.getHeight(), 1);
}
