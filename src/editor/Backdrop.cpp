#include "editor/Backdrop.h"

#include "SpaceLook.h"
#include "editor/PaintWithin.h"

namespace
{
constexpr double secondsPerTick = 1.0 / 30.0;
constexpr int twinkleCount = 60;
constexpr int twinkleSeed = 66;
constexpr float twinkleWidth = 1200.0f; // the panel's width: twinkles spread across it
constexpr float twinkleHeight = 725.0f; // and over it down to the keyboard
// A twinkle's brightness is shown in this many steps, and its square is
// repainted only on the ticks where its step changes (about a third of them).
constexpr int twinkleSteps = 16;

// The image stretched over the panel, as an image fill of one rectangle:
// the renderer then copies just the dirty rectangles of a partial repaint.
void drawStretched (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> bounds)
{
    g.setFillType (juce::FillType (image, juce::AffineTransform::scale ((float) bounds.getWidth() / (float) image.getWidth(), (float) bounds.getHeight() / (float) image.getHeight())));
    g.fillRect (bounds);
}
} // namespace

Backdrop::Backdrop (juce::Component& p, std::vector<Space::Nebula> n, std::function<void (juce::Graphics&)> paintDecorationsOfPanel)
    : panel (p), nebulae (std::move (n)), paintDecorations (std::move (paintDecorationsOfPanel))
{
    buildTwinkles();
}

void Backdrop::buildTwinkles()
{
    // A fixed seed: the same sky on every panel.
    juce::Random random (twinkleSeed);
    twinkles.reserve (twinkleCount);
    shownSteps.reserve (twinkleCount);
    for (int i = 0; i < twinkleCount; ++i)
    {
        Twinkle t;
        t.pos.x = random.nextFloat() * twinkleWidth;
        t.pos.y = random.nextFloat() * twinkleHeight;
        t.size = random.nextFloat() * 1.1f + 0.7f;
        t.speed = random.nextFloat() * 1.6f + 0.4f;
        t.phase = random.nextFloat() * 6.28f;
        t.colour = juce::Colour (0xffcfe0ff).interpolatedWith (juce::Colour (0xffffe2c0), random.nextFloat());
        twinkles.push_back (t);
        shownSteps.push_back (brightnessStep (t));
    }
}

void Backdrop::setRenderScale (float scale)
{
    if (std::abs (scale - renderScale) > scaleTolerance || background.isNull())
    {
        renderScale = scale;
        panel.repaint();
    }
}

void Backdrop::paint (juce::Graphics& g, bool meterGlows, bool labels)
{
    updateSky();
    if (useDecorated (g, meterGlows, labels))
    {
        drawStretched (g, decorated.image, panel.getLocalBounds());
        return;
    }

    // A sky waiting for its rebuild at a new scale (a resize in progress)
    // is resampled the cheap way: it shows for a few frames only.
    if (std::abs (backgroundScale - renderScale) > scaleTolerance)
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    drawStretched (g, background, panel.getLocalBounds());
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    paintDecorations (g);
}

void Backdrop::updateSky()
{
    // The first sky is built here and now; a sky for a new scale is built
    // off the message thread while the old one is drawn stretched, so that
    // dragging the window's corner never waits for a build.
    if (background.isNull())
    {
        background = Space::paintSky (nebulae, renderScale);
        backgroundScale = renderScale;
    }
    else if (std::abs (backgroundScale - renderScale) > scaleTolerance)
    {
        skyBuilder.start (nebulae, renderScale);
    }
}

// The decorated sky stands in for the sky and the decorations while no
// meter glows and the panel is drawn at the sky's own resolution, pixel for
// pixel. Making it costs about a full paint, so a paint of the whole panel
// (a resize, the Labels switch) leaves that to the next small repaint.
bool Backdrop::useDecorated (juce::Graphics& g, bool meterGlows, bool labels)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (meterGlows || std::abs (scale - backgroundScale) > 1.0e-5f * backgroundScale)
        return false;
    if (decorated.sky == background && decorated.labels == labels)
        return true;
    if (g.getClipBounds().contains (panel.getLocalBounds()))
        return false;

    buildDecorated (labels);
    return true;
}

void Backdrop::buildDecorated (bool labels)
{
    decorated.image = background.createCopy();
    juce::Graphics g (decorated.image);
    g.addTransform (juce::AffineTransform::scale (backgroundScale));
    paintDecorations (g);
    decorated.sky = background;
    decorated.labels = labels;
}

int Backdrop::brightnessStep (const Twinkle& twinkle) const
{
    const float v = std::sin ((float) time * twinkle.speed + twinkle.phase) * 0.5f + 0.5f;
    return juce::roundToInt (v * (float) twinkleSteps);
}

void Backdrop::paintTwinkles (juce::Graphics& g) const
{
    for (size_t i = 0; i < twinkles.size(); ++i)
    {
        const auto& twinkle = twinkles[i];
        const float v = (float) shownSteps[i] / (float) twinkleSteps;
        const PanelSprites::Key key{ PanelSprites::twinkle, (float) i, (float) shownSteps[i], 0.0f, 0 };
        paintWithin (g, twinkleArea (twinkle), [&]
                     { twinkleSprites.draw (g, key, Space::starBounds (twinkle.pos, twinkle.size), 1.0f, [&] (juce::Graphics& sprite)
                                            { Space::drawStar (sprite, twinkle.pos, (0.4f * v + 0.6f) * twinkle.size, twinkle.colour, 0.75f * v + 0.25f, v > 0.85f); }); });
    }
}

void Backdrop::advanceTwinkles()
{
    time += secondsPerTick;
    for (size_t i = 0; i < twinkles.size(); ++i)
    {
        const int step = brightnessStep (twinkles[i]);
        if (step == shownSteps[i])
            continue;
        shownSteps[i] = step;
        if (const auto area = twinkleArea (twinkles[i]); !area.isEmpty())
            panel.repaint (area);
    }
}

void Backdrop::collectSky()
{
    if (auto sky = skyBuilder.collect())
    {
        if (std::abs (sky->scale - renderScale) <= scaleTolerance)
        {
            background = sky->image;
            backgroundScale = sky->scale;
        }
        panel.repaint(); // with the new sky, or to start one for the scale wanted now
    }
}

bool Backdrop::isSettled() const
{
    return !background.isNull() && std::abs (backgroundScale - renderScale) <= scaleTolerance;
}

juce::Rectangle<int> Backdrop::twinkleArea (const Twinkle& twinkle) const
{
    return Space::starBounds (twinkle.pos, twinkle.size)
        .getSmallestIntegerContainer()
        .getIntersection (panel.getLocalBounds());
}
