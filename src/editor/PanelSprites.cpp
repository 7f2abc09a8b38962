#include "editor/PanelSprites.h"

#include "SpaceLook.h"

namespace
{
// Pictures for sizes no longer shown (after resizes) are dropped now and then.
constexpr size_t maxSprites = 512;
} // namespace

PanelSprites::Sprite& PanelSprites::spriteFor (const Key& key, float scale)
{
    if (sprites.size() >= maxSprites && sprites.find ({ key, scale }) == sprites.end())
        sprites.clear();
    return sprites[{ key, scale }];
}

void PanelSprites::copy (juce::Graphics& g, const Sprite& sprite, float scale, float alpha)
{
    // Picture pixels land on device pixels: a plain copy at that alpha.
    juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (alpha);
    g.drawImageTransformed (sprite.image, juce::AffineTransform::translation (sprite.origin.toFloat()).scaled (1.0f / scale));
}

void PanelSprites::drawGlow (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, float alpha)
{
    if (alpha <= 0.001f)
        return;

    const juce::Rectangle<float> area (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
    draw (g, { glow, centre.x, centre.y, radius, colour.getARGB() }, area, juce::jmin (alpha, 1.0f), [&] (juce::Graphics& sprite)
          { Space::drawGlow (sprite, centre, radius, colour, 1.0f); });
}
