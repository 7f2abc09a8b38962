/*
 * Paints a night sky into an image from seeded random draws, layer over layer: an opaque gradient,
 * the band, the nebulae, the stars and the galaxy. One generator runs through the band and then
 * the stars, while each nebula and the galaxy seed their own. The Draws helper fixes the order in
 * which values are taken, so adding, removing or reordering a draw changes everything painted
 * later from the same generator.
 */
#include "editor/SkyPainter.h"

#include "SpaceLook.h"

namespace Space
{
namespace
{
    constexpr float skyWidth = 1200.0f;
    constexpr float skyHeight = 800.0f;
    constexpr int bandGlows = 90;
    constexpr float bandAlpha = 0.03f;
    constexpr int fieldStars = 1400;
    constexpr int brightStars = 22;
    constexpr int galaxySeed = 1987;
    constexpr int galaxyDotsPerArm = 520;
    const juce::Point<float> galaxyCentre{ 262.0f, 28.0f };

    /** Takes values from a generator one at a time, so that every element's
        draws come in the order its formula lists them. */
    struct Draws
    {
        explicit Draws (juce::Random& r)
            : random (r) {}

        float u() { return random.nextFloat(); }

        /** A value in [-1, 1) bunched around 0: three draws combined. */
        float spread()
        {
            // The sum lies in [0, 3), so dividing by 1.5 and subtracting 1 gives [-1, 1). Draws of
            // 0.2, 0.5 and 0.8 sum to 1.5 and give 0, the centre.
            const float u1 = u();
            const float u2 = u();
            const float u3 = u();
            return (u1 + u2 + u3) / 1.5f - 1.0f;
        }

        /** centre + (s_x * w * fx, s_y * h * fy): two spread values, x first. */
        juce::Point<float> about (juce::Point<float> centre, float w, float fx, float h, float fy)
        {
            // Drawn in two statements because C++ leaves the order of evaluating function
            // arguments open; inside the Point call, x and y could swap their draws between
            // compilers.
            const float sx = spread();
            const float sy = spread();
            return centre + juce::Point<float> (sx * w * fx, sy * h * fy);
        }

        // A reference, so draws advance the caller's generator and a later Draws on it carries on
        // from there.
        juce::Random& random;
    };

    void paintBase (juce::Graphics& g)
    {
        juce::ColourGradient gradient (juce::Colour (0xff0a0c1c), 0.0f, 0.0f, juce::Colour (0xff020208), skyWidth, skyHeight, false);
        gradient.addColour (0.5, juce::Colour (0xff06061a));
        g.setGradientFill (gradient);
        g.fillAll();
    }

    void paintBand (juce::Graphics& g, juce::Random& sky)
    {
        for (int i = 0; i < bandGlows; ++i)
        {
            const auto glow = nextBandGlow (sky);
            drawGlow (g, glow.centre, glow.radius, glow.colour(), bandAlpha);
        }
    }

    void paintNebula (juce::Graphics& g, const Nebula& nebula)
    {
        // A generator of its own keeps the star field independent of the nebulae: more or fewer of
        // them leave the stars where they are.
        juce::Random random (nebula.seed);
        Draws draws (random);
        const auto c = nebula.area.getCentre();
        const float w = nebula.area.getWidth(), h = nebula.area.getHeight();
        // Radii follow the longer side. For an area of 564 x 148, m is 564 and the blobs below get
        // radii from about 68 to 192, far taller than the area itself, so they flow into their
        // surroundings.
        const float m = juce::jmax (w, h);

        for (int i = 0; i < 26; ++i) // blobs
        {
            // The edge lies at 0.5 of the width from the centre, so factors of 0.55 and 0.6 let a
            // few centres fall just outside the area.
            const auto at = draws.about (c, w, 0.55f, h, 0.6f);
            const float radius = (0.22f * draws.u() + 0.12f) * m;
            const auto colour = nebula.base.interpolatedWith (nebula.tint, draws.u());
            drawGlow (g, at, radius, colour, 0.05f * draws.u() + 0.035f);
        }
        for (int i = 0; i < 18; ++i) // bright knots
        {
            const auto at = draws.about (c, w, 0.5f, h, 0.5f);
            const float radius = (0.07f * draws.u() + 0.03f) * m;
            const auto colour = nebula.base.interpolatedWith (juce::Colours::white, 0.3f * draws.u() + 0.2f);
            drawGlow (g, at, radius, colour, 0.06f * draws.u() + 0.04f);
        }
        // Painted in the sky's colour over the blobs and knots, these look like gaps in them. They
        // must come after both, and before the stars, which would otherwise be dimmed.
        for (int i = 0; i < 12; ++i) // dark clouds
        {
            const auto at = draws.about (c, w, 0.55f, h, 0.55f);
            const float radius = (0.08f * draws.u() + 0.04f) * m;
            drawGlow (g, at, radius, Colours::sky, 0.18f * draws.u() + 0.18f);
        }
        const auto starColour = nebula.base.interpolatedWith (juce::Colours::white, 0.6f);
        for (int i = 0; i < 70; ++i)
        {
            const auto at = draws.about (c, w, 0.55f, h, 0.55f);
            const float size = 0.9f * draws.u() + 0.4f;
            drawStar (g, at, size, starColour, 0.6f * draws.u() + 0.3f, false);
        }
    }

    // The sky generator goes on where the band left it.
    void paintStars (juce::Graphics& g, juce::Random& sky)
    {
        // Each field star takes six draws and each bright star four, all from the generator the
        // band has already advanced.
        Draws draws (sky);
        for (int i = 0; i < fieldStars; ++i)
        {
            const float x = skyWidth * draws.u();
            const float y = skyHeight * draws.u();
            const auto colour = juce::Colour (0xffbfd0ff).interpolatedWith (juce::Colour (0xffffd8b0), draws.u());
            const float u1 = draws.u();
            const float u2 = draws.u();
            // The product of two draws leans towards 0, so small stars prevail: sizes run from
            // 0.25 to below 1.15, and two draws of 0.5 give 0.475.
            drawStar (g, { x, y }, 0.9f * u1 * u2 + 0.25f, colour, 0.7f * draws.u() + 0.2f, false);
        }
        for (int i = 0; i < brightStars; ++i)
        {
            const float x = skyWidth * draws.u();
            const float y = skyHeight * draws.u();
            const float size = 0.9f * draws.u() + 0.9f;
            const auto colour = juce::Colour (0xffbfd0ff).interpolatedWith (juce::Colour (0xffffe0c0), draws.u());
            drawStar (g, { x, y }, size, colour, 0.9f, true);
        }
    }

    // A two-armed spiral, flattened to an ellipse, inside the ice glow.
    void paintGalaxy (juce::Graphics& g)
    {
        drawGlow (g, galaxyCentre, 72.0f, Colours::ice, 0.06f);
        drawGlow (g, galaxyCentre, 21.0f, juce::Colour (0xfffff2d8), 0.5f);

        juce::Random random (galaxySeed);
        Draws draws (random);
        const float pi = juce::MathConstants<float>::pi;
        for (int arm = 0; arm < 2; ++arm)
        {
            for (int i = 0; i < galaxyDotsPerArm; ++i)
            {
                // t is the place along the arm, from the core at 0 to the tip at 1, and drives
                // colour, opacity, angle and distance together. Before scatter, a dot at t = 0 has
                // alpha 0.4 and distance 7.2; near t = 1 these approach 0.05 and 61.2.
                const float t = draws.u();
                const auto fill = juce::Colour (0xffffe6c0).interpolatedWith (juce::Colour (0xff9ec4ff), t).withAlpha ((1.0f - t) * 0.35f + 0.05f);
                // Along its length an arm winds through 3.2 pi, or 1.6 turns; the second arm
                // starts half a turn on. The spread blurs the line by up to 0.35 radians either
                // way.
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
    // The index alone sets the seed, 18 for section 0 and 25 for section 1, so moving or
    // recolouring a section keeps its pattern of draws, while changing the order of sections does
    // not.
    return { sectionArea.toFloat().expanded (10.0f), colour, colour.withRotatedHue (0.08f).darker (0.3f), 18 + 7 * k };
}

juce::Colour BandGlow::colour() const
{
    return juce::Colour (0xff6070a0).interpolatedWith (juce::Colour (0xffa08070), blend);
}

BandGlow nextBandGlow (juce::Random& sky)
{
    // The order of these draws is part of the picture. paintBand calls this 90 times, which uses
    // 540 draws before the first star.
    Draws draws (sky);
    const float u1 = draws.u();
    const float s = draws.spread();
    BandGlow glow;
    // u1 sets both x and the slope: at 0 the middle of the band is at (0, 680), and towards 1 it
    // nears (1200, 120). The spread then moves a glow up or down by at most 96 units.
    glow.centre = { skyWidth * u1, 680.0f + (-0.7f * (skyHeight * u1)) + 0.12f * (skyHeight * s) };
    glow.radius = 90.0f * draws.u() + 30.0f;
    glow.blend = draws.u();
    return glow;
}

juce::Image paintSky (const std::vector<Nebula>& nebulae, float renderScale)
{
    // At least one pixel each way, because an image without a size can't be painted into. At a
    // scale of 2 it is 2400 x 1600.
    juce::Image image (juce::Image::ARGB,
                       juce::jmax (1, juce::roundToInt (skyWidth * renderScale)),
                       juce::jmax (1, juce::roundToInt (skyHeight * renderScale)),
                       true);
    juce::Graphics g (image);
    // From here on every layer is painted in panel units, whatever the pixel size.
    g.addTransform (juce::AffineTransform::scale (renderScale));

    juce::Random sky (skySeed);
    paintBase (g);
    paintBand (g, sky);
    for (const auto& nebula : nebulae)
        paintNebula (g, nebula);
    paintStars (g, sky);
    paintGalaxy (g);
    return image;
}
} // namespace Space
