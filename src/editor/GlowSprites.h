#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <tuple>

/** The panel's large glows (section meters, sequencer step lights) drawn
    from pictures: each glow's radial gradient is rendered once, at full
    alpha, at the device's resolution and the glow's place on the device's
    pixel grid; a paint then copies it pixel for pixel at the glow's alpha
    instead of working out the gradient for every pixel again. Assumes the
    panel sits on whole device pixels, as it does at the window's origin.
    Message thread only. */
class GlowSprites
{
public:
    /** Draws what Space::drawGlow draws: nothing for alpha <= 0.001, alpha
        above 1 as 1. */
    void draw (juce::Graphics&, juce::Point<float> centre, float radius, juce::Colour colour, float alpha);

    /** How many pictures are kept. */
    size_t size() const noexcept { return sprites.size(); }

private:
    struct Sprite
    {
        juce::Image image;
        juce::Point<int> origin; // device pixel of the picture's top-left corner
    };

    const Sprite& spriteFor (juce::Point<float> centre, float radius, juce::Colour colour, float scale);

    using Key = std::tuple<float, float, float, juce::uint32, float>; // centre, radius, colour, scale
    std::map<Key, Sprite> sprites;
};
