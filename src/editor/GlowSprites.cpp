/*
 * Looks up a glow's picture by place, size, colour and device scale, renders it on a miss, then
 * copies it to the screen. Alpha is left out of the key, so a glow that changes brightness reuses
 * one picture.
 */
#include "editor/GlowSprites.h"

#include "SpaceLook.h"

namespace
{
// Pictures for sizes and places no longer shown (after resizes) are dropped
// now and then.
constexpr size_t maxSprites = 64;
} // namespace

const GlowSprites::Sprite& GlowSprites::spriteFor (juce::Point<float> centre, float radius, juce::Colour colour, float scale)
{
    const Key key { centre.x, centre.y, radius, colour.getARGB(), scale };
    if (const auto found = sprites.find (key); found != sprites.end())
        return found->second;

    // Empties the whole map, so a reference returned earlier must not be kept across calls.
    if (sprites.size() >= maxSprites)
        sprites.clear();

    const auto device = centre * scale;
    const float r = radius * scale;
    Sprite sprite;
    // Leaves a spare pixel around the glow: with device.x 100.4 and r 20 the picture starts at 79
    // and is 43 wide, reaching past the glow's edge at 120.4.
    sprite.origin = { (int) std::floor (device.x - r) - 1, (int) std::floor (device.y - r) - 1 };
    const int side = (int) std::ceil (2.0f * r) + 3;
    sprite.image = juce::Image (juce::Image::ARGB, side, side, true);
    juce::Graphics g (sprite.image);
    Space::drawGlow (g, device - sprite.origin.toFloat(), r, colour, 1.0f);
    return sprites.emplace (key, std::move (sprite)).first->second;
}

void GlowSprites::draw (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, float alpha)
{
    if (alpha <= 0.001f)
        return;

    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto& sprite = spriteFor (centre, radius, colour, scale);

    // Sprite pixels land on device pixels: a plain copy at the glow's alpha.
    juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (juce::jmin (alpha, 1.0f));
    // The origin is in device pixels; scaling by 1 / scale cancels the context's own scale.
    g.drawImageTransformed (sprite.image, juce::AffineTransform::translation (sprite.origin.toFloat()).scaled (1.0f / scale));
}
