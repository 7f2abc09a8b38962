#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace Space
{
/** One nebula, spread behind one panel section. */
struct Nebula
{
    juce::Rectangle<float> area;
    juce::Colour base;
    juce::Colour tint; // the colour its blobs blend towards
    int seed = 0; // seeds the nebula's own generator
};

/** The nebula behind section number k with that area and colour. */
Nebula nebulaFor (juce::Rectangle<int> sectionArea, juce::Colour colour, int k);

/** One faint glow of the band that crosses the sky from the lower left to
    the upper right, in panel units. */
struct BandGlow
{
    juce::Point<float> centre;
    float radius = 0.0f;
    float blend = 0.0f; // from the band's blue-grey towards its warm grey

    juce::Colour colour() const;
};

/** The seed of the generator behind the band, the star field and the bright
    stars. */
constexpr int skySeed = 2005;

/** The next band glow from the sky generator: six draws. */
BandGlow nextBandGlow (juce::Random& sky);

/** Paints the panel's night sky (gradient, band of glows, nebulae, star
    field, bright stars, the ice glow and spiral galaxy by the title) into a
    new image of 1200 x 800 panel units at renderScale pixels per unit. Every
    random choice comes from fixed seeds, so every build paints the same sky.
    Thousands of shapes: build once and cache. Any thread: it touches nothing
    but its arguments and the new image. */
juce::Image paintSky (const std::vector<Nebula>& nebulae, float renderScale);
} // namespace Space
