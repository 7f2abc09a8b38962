#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <tuple>

/** Parts of the panel that are drawn again and again the same way (section
    and step glows, twinkling stars) drawn from pictures: each is rendered
    once, at the device's resolution and at its place on the device's pixel
    grid, and a paint then copies it pixel for pixel (at an alpha) instead of
    working out its gradients and edges again. Assumes the panel sits on
    whole device pixels, as it does at the window's origin. Message thread
    only. */
class PanelSprites
{
public:
    /** The kinds of part drawn from pictures. */
    enum Kind
    {
        glow,
        twinkle
    };

    /** What a picture shows: a kind of part and the numbers that set it
        apart (place, size, colour, step); the device scale is added to it. */
    using Key = std::tuple<int, float, float, float, juce::uint32>;

    /** Draws the picture of key at the given alpha, rendering it first with
        paint (in panel units, at full alpha) if it isn't kept yet; area
        holds everything paint draws. */
    template <typename Paint>
    void draw (juce::Graphics& g, const Key& key, juce::Rectangle<float> area, float alpha, Paint&& paint)
    {
        const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        auto& sprite = spriteFor (key, scale);
        if (sprite.image.isNull())
            render (sprite, area, scale, paint);
        copy (g, sprite, scale, alpha);
    }

    /** Draws what Space::drawGlow draws: nothing for alpha <= 0.001, alpha
        above 1 as 1. */
    void drawGlow (juce::Graphics&, juce::Point<float> centre, float radius, juce::Colour colour, float alpha);

    /** How many pictures are kept. */
    size_t size() const noexcept { return sprites.size(); }

private:
    struct Sprite
    {
        juce::Image image;
        juce::Point<int> origin; // device pixel of the picture's top-left corner
    };

    Sprite& spriteFor (const Key& key, float scale);

    template <typename Paint>
    static void render (Sprite& sprite, juce::Rectangle<float> area, float scale, Paint& paint)
    {
        const auto device = area.transformedBy (juce::AffineTransform::scale (scale)).getSmallestIntegerContainer().expanded (1);
        sprite.origin = device.getPosition();
        sprite.image = juce::Image (juce::Image::ARGB, device.getWidth(), device.getHeight(), true);
        juce::Graphics g (sprite.image);
        g.addTransform (juce::AffineTransform::scale (scale).translated (-sprite.origin.toFloat()));
        paint (g);
    }

    static void copy (juce::Graphics&, const Sprite&, float scale, float alpha);

    std::map<std::tuple<Key, float>, Sprite> sprites;
};
