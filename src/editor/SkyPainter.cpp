#include "editor/SkyPainter.h"

#include "SpaceLook.h"

namespace Space
{
namespace
{
    constexpr float skyWidth = 1200.0f;
    constexpr float skyHeight = 800.0f;
    const juce::Point<float> galaxyCentre { 262.0f, 28.0f };

    /** Draws from a generator one value at a time, in a fixed order. */
    struct Draws
    {
        explicit Draws (int seed) : random (seed) {}

        float u() { return random.nextFloat(); }

        /** A value in [-1, 1) bunched around 0: three draws combined. */
        float spread()
        {
            const float u1 = u();
            const float u2 = u();
            const float u3 = u();
            return (u1 + u2 + u3) / 1.5f - 1.0f;
        }

        /** A point about centre, spread by scale in each direction. */
        juce::Point<float> around (juce::Point<float> centre, float scaleX, float scaleY)
        {
            const float sx = spread();
            const float sy = spread();
            return centre + juce::Point<float> (sx * scaleX, sy * scaleY);
        }

        juce::Random random;
    };

    void paintBase (juce::Graphics& g)
    {
        juce::ColourGradient gradient (juce::Colour (0xff0a0c1c), 0.0f, 0.0f, juce::Colour (0xff020208), skyWidth, skyHeight, false);
        gradient.addColour (0.5, juce::Colour (0xff06061a));
        g.setGradientFill (gradient);
        g.fillRect (0.0f, 0.0f, skyWidth, skyHeight);
    }

    // A faint diagonal band from the lower left to the upper right.
    void paintBand (juce::Graphics& g, Draws& sky)
    {
        for (int i = 0; i < 90; ++i)
        {
            const float u1 = sky.u();
            const float s = sky.spread();
            const float radius = 90.0f * sky.u() + 30.0f;
            const auto colour = juce::Colour (0xff6070a0).interpolatedWith (juce::Colour (0xffa08070), sky.u());
            const juce::Point<float> centre (skyWidth * u1, 680.0f + (-0.7f * (skyHeight * u1)) + 0.12f * (skyHeight * s));
            drawGlow (g, centre, radius, colour, 0.03f);
        }
    }

    void paintNebula (juce::Graphics& g, const Nebula& nebula)
    {
        Draws draws (nebula.seed);
        const auto c = nebula.area.getCentre();
        const float w = nebula.area.getWidth(), h = nebula.area.getHeight();
        const float m = juce::jmax (w, h);

        for (int i = 0; i < 26; ++i) // blobs
        {
            const auto at = draws.around (c, w * 0.55f, h * 0.6f);
            const float radius = (0.22f * draws.u() + 0.12f) * m;
            const auto colour = nebula.base.interpolatedWith (nebula.tint, draws.u());
            drawGlow (g, at, radius, colour, 0.05f * draws.u() + 0.035f);
        }
        for (int i = 0; i < 18; ++i) // bright knots
        {
            const auto at = draws.around (c, w * 0.5f, h * 0.5f);
            const float radius = (0.07f * draws.u() + 0.03f) * m;
            const auto colour = nebula.base.interpolatedWith (juce::Colours::white, 0.3f * draws.u() + 0.2f);
            drawGlow (g, at, radius, colour, 0.06f * draws.u() + 0.04f);
        }
        for (int i = 0; i < 12; ++i) // dark clouds
        {
            const auto at = draws.around (c, w * 0.55f, h * 0.55f);
            const float radius = (0.08f * draws.u() + 0.04f) * m;
            drawGlow (g, at, radius, Colours::sky, 0.18f * draws.u() + 0.18f);
        }
        const auto starColour = nebula.base.interpolatedWith (juce::Colours::white, 0.6f);
        for (int i = 0; i < 70; ++i)
        {
            const auto at = draws.around (c, w * 0.55f, h * 0.55f);
            const float size = 0.9f * draws.u() + 0.4f;
            drawStar (g, at, size, starColour, 0.6f * draws.u() + 0.3f, false);
        }
    }

    // Goes on with the generator of the band.
    void paintStars (juce::Graphics& g, Draws& sky)
    {
        for (int i = 0; i < 1400; ++i)
        {
            const float x = skyWidth * sky.u();
            const float y = skyHeight * sky.u();
            const auto colour = juce::Colour (0xffbfd0ff).interpolatedWith (juce::Colour (0xffffd8b0), sky.u());
            const float u1 = sky.u();
            const float u2 = sky.u();
            drawStar (g, { x, y }, 0.9f * u1 * u2 + 0.25f, colour, 0.7f * sky.u() + 0.2f, false);
        }
        for (int i = 0; i < 22; ++i)
        {
            const float x = skyWidth * sky.u();
            const float y = skyHeight * sky.u();
            const float size = 0.9f * sky.u() + 0.9f;
            const auto colour = juce::Colour (0xffbfd0ff).interpolatedWith (juce::Colour (0xffffe0c0), sky.u());
            drawStar (g, { x, y }, size, colour, 0.9f, true);
        }
    }

    // A two-armed spiral, flattened to an ellipse, inside the ice glow.
    void paintGalaxy (juce::Graphics& g)
    {
        drawGlow (g, galaxyCentre, 72.0f, Colours::ice, 0.06f);
        drawGlow (g, galaxyCentre, 21.0f, juce::Colour (0xfffff2d8), 0.5f);

        Draws draws (1987);
        const float pi = juce::MathConstants<float>::pi;
        for (int arm = 0; arm < 2; ++arm)
        {
            for (int i = 0; i < 520; ++i)
            {
                const float t = draws.u();
                const auto fill = juce::Colour (0xffffe6c0).interpolatedWith (juce::Colour (0xff9ec4ff), t).withAlpha ((1.0f - t) * 0.35f + 0.05f);
                const float theta = 0.35f * draws.spread() + (3.2f * pi * t + (float) arm * pi);
                const float rho = (0.12f * draws.spread() + 1.0f) * ((0.9f * t + 0.12f) * 60.0f);
                const float d = 1.4f * draws.u() + 0.6f;
                g.setColour (fill);
                g.fillEllipse (juce::Rectangle<float> (d, d).withCentre ({ galaxyCentre.x + rho * std::cos (theta),
                                                                          galaxyCentre.y + 0.45f * rho * std::sin (theta) }));
            }
        }
    }
} // namespace

Nebula nebulaFor (juce::Rectangle<int> sectionArea, juce::Colour colour, int k)
{
    return { sectionArea.toFloat().expanded (10.0f), colour, colour.withRotatedHue (0.08f).darker (0.3f), 18 + 7 * k };
}

juce::Image paintSky (const std::vector<Nebula>& nebulae, float renderScale)
{
    juce::Image image (juce::Image::ARGB,
                       juce::jmax (1, juce::roundToInt (skyWidth * renderScale)),
                       juce::jmax (1, juce::roundToInt (skyHeight * renderScale)),
                       true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (renderScale));

    Draws sky (2005);
    paintBase (g);
    paintBand (g, sky);
    for (const auto& nebula : nebulae)
        paintNebula (g, nebula);
    paintStars (g, sky);
    paintGalaxy (g);
    return image;
}
} // namespace Space
