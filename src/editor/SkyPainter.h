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
    int seed = 0;      // seeds the nebula's own generator
};

/** The nebula behind section number k with that area and colour. */
Nebula nebulaFor (juce::Rectangle<int> sectionArea, juce::Colour colour, int k);

/** Paints the panel's night sky (gradient, band of glows, nebulae, star
    field, bright stars, the ice glow and spiral galaxy by the title) into a
    new image of 1200 x 800 panel units at renderScale pixels per unit. Every
    random choice comes from fixed seeds, so every build paints the same sky.
    Thousands of shapes: build once and cache. Message thread. */
juce::Image paintSky (const std::vector<Nebula>& nebulae, float renderScale);
} // namespace Space
