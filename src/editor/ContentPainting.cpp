// Everything of the panel that is not a child component: the cached sky, the
// title, the sections, the sequencer lines, fader labels, help notes, the
// twinkles and the notice. Children paint themselves over it. While the panel
// is idle the sky and the parts that never change come from one cached image,
// the backdrop, so that the timer's small repaints copy rather than redraw.

#include "editor/VespraContent.h"

#include "PluginProcessor.h"
#include "editor/SkyPainter.h"

namespace
{
using C = Space::Colours;
using Look = Space::Look;

const char* const helpNotes = "Sequencer n plays Osc n; the sampler follows the one you choose.\n"
                              "Every source feeds Chorus 1 (left) and Chorus 2 (right), then Volume and the Echo.\n"
                              "Load or drop a sound, or Record: Resample takes Vespra's output, Input the audio routed to it.\n"
                              "FM Sample puts the sample in place of an FM operator.\n"
                              "Double-click a control to reset it; hover to read its value.";

// The timer repaints many small squares at once. The renderer sizes each
// shape's scan table by the clip's bounds and then cuts out every gap
// between the squares, so each element is drawn with the clip narrowed to
// its own area first (and skipped when nothing of it is to be redrawn).
template <typename Draw>
void paintWithin (juce::Graphics& g, juce::Rectangle<int> area, Draw&& draw)
{
    juce::Graphics::ScopedSaveState saved (g);
    if (g.reduceClipRegion (area))
        draw();
}

/** The width of text set in one line in font, kerning included. */
float textWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}

void paintTitle (juce::Graphics& g)
{
    Space::drawGlow (g, { 135.0f, 27.0f }, 120.0f, C::ice, 0.12f);

    const auto titleFont = Look::font (34.0f, true).withExtraKerningFactor (0.32f);
    g.setFont (titleFont);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white, 20.0f, 6.0f, C::azure.brighter (0.4f), 20.0f, 48.0f, false));
    g.drawText ("VESPRA", juce::Rectangle<int> (20, 6, 230, 42), juce::Justification::centredLeft, true);

    // The number sits 4 units past the title's measured end.
    g.setFont (Look::font (20.0f, true).withExtraKerningFactor (0.1f));
    g.setColour (C::gold);
    g.drawText ("26", juce::Rectangle<float> (textWidth (titleFont, "VESPRA") + 24.0f, 10.0f, 40.0f, 22.0f), juce::Justification::centredLeft, true);

    g.setFont (Look::font (10.0f, false));
    g.setColour (C::dim);
    g.drawText ("DOBRUN", juce::Rectangle<int> (24, 40, 200, 12), juce::Justification::left, true);
}

void paintSection (juce::Graphics& g, const VespraContent::Section& section, juce::Rectangle<int> glowArea)
{
    const auto area = section.area.toFloat();
    if (section.level > 0.0f)
        paintWithin (g, glowArea, [&]
                     { Space::drawGlow (g, area.getCentre(), 0.55f * area.getWidth(), section.colour, 0.35f * section.level); });

    paintWithin (g, section.area, [&]
                 {
                         g.setColour (juce::Colour (0x3004050c));
                         g.fillRoundedRectangle (area, 10.0f);
                         g.setColour (section.colour.withAlpha ((juce::uint8) 0x38));
                         g.drawRoundedRectangle (area.reduced (0.5f), 10.0f, 1.0f);

                         g.setFont (Look::font (11.0f, true).withExtraKerningFactor (0.18f));
                         g.setColour (section.colour.brighter (0.5f));
                         g.drawText (section.title, section.area.reduced (10, 5).withHeight (12), juce::Justification::left, true); });
}

// The image stretched over the panel, as an image fill of one rectangle:
// the renderer then copies just the dirty rectangles of a partial repaint.
void drawStretched (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> bounds)
{
    g.setFillType (juce::FillType (image, juce::AffineTransform::scale ((float) bounds.getWidth() / (float) image.getWidth(), (float) bounds.getHeight() / (float) image.getHeight())));
    g.fillRect (bounds);
}

juce::Point<float> stepPoint (juce::Slider& step)
{
    const auto b = step.getBounds().toFloat();
    const float p = (float) step.valueToProportionOfLength (step.getValue());
    return { b.getX() + 0.5f * b.getWidth(), b.getBottom() - 5.0f - (b.getHeight() - 10.0f) * p };
}
} // namespace

void VespraContent::paint (juce::Graphics& g)
{
    updateSky();
    if (useBackdrop (g))
    {
        drawStretched (g, backdrop.image, getLocalBounds());
    }
    else
    {
        // A sky waiting for its rebuild at a new scale (a resize in progress)
        // is resampled the cheap way: it shows for a few frames only.
        if (std::abs (backgroundScale - renderScale) > skyScaleTolerance)
            g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        drawStretched (g, background, getLocalBounds());
        g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
        paintDecorations (g);
    }

    // The lines lie clear of the fader labels and the help notes, so drawing
    // them after those changes no pixel.
    paintSequencerLines (g);

    if (showLabels)
        paintWithin (g, voicesArea(), [&]
                     {
                         g.setFont (Look::font (10.0f, false));
                         g.setColour (C::dim);
                         g.drawText (juce::String (processor.activeVoices.load()) + " voices", voicesArea(), juce::Justification::centredLeft, true); });

    paintTwinkles (g);

    if (noticeTicks > 0)
        paintWithin (g, noticeStrip(), [&]
                     {
                         g.setFont (Look::font (11.5f, true));
                         g.setColour (C::gold);
                         g.drawText (notice, juce::Rectangle<int> (300, 44, 600, 14), juce::Justification::centredLeft, true); });
}

void VespraContent::paintDecorations (juce::Graphics& g) const
{
    paintWithin (g, { 0, 0, 300, 150 }, [&]
                 { paintTitle (g); });
    for (const auto& section : sections)
        paintSection (g, section, meterArea (section));
    paintFaderLabels (g);

    if (showLabels)
    {
        // At this size the five notes wrap to seven lines of the box's 98
        // units: the framework breaks lines given in the text and wraps
        // each at the box's width (it does not hold them to a line count).
        const juce::Rectangle<int> notesArea (880, 486, 302, 98);
        g.setFont (Look::font (10.0f, false));
        g.setColour (C::dim);
        paintWithin (g, notesArea, [&]
                     { g.drawFittedText (helpNotes, notesArea, juce::Justification::topLeft, 8); });
    }
}

// The backdrop stands in for the sky and the decorations while no meter
// glows (a glow lies between the sections' frames) and the panel is drawn
// at the sky's own resolution, pixel for pixel. Making it costs about a
// full paint, so a paint of the whole panel (a resize, the Labels switch)
// leaves that to the next small repaint.
bool VespraContent::useBackdrop (juce::Graphics& g)
{
    const auto glows = [] (const Section& section)
    { return section.level > 0.0f; };
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (std::any_of (sections.begin(), sections.end(), glows) || std::abs (scale - backgroundScale) > 1.0e-5f * backgroundScale)
        return false;
    if (backdrop.sky == background && backdrop.labels == showLabels)
        return true;
    if (g.getClipBounds().contains (getLocalBounds()))
        return false;

    buildBackdrop();
    return true;
}

void VespraContent::buildBackdrop()
{
    backdrop.image = background.createCopy();
    juce::Graphics g (backdrop.image);
    g.addTransform (juce::AffineTransform::scale (backgroundScale));
    paintDecorations (g);
    backdrop.sky = background;
    backdrop.labels = showLabels;
}

std::vector<Space::Nebula> VespraContent::nebulae() const
{
    std::vector<Space::Nebula> list;
    for (size_t k = 0; k < sections.size(); ++k)
        list.push_back (Space::nebulaFor (sections[k].area, sections[k].colour, (int) k));
    return list;
}

void VespraContent::updateSky()
{
    // The first sky is built here and now; a sky for a new scale is built
    // off the message thread while the old one is drawn stretched, so that
    // dragging the window's corner never waits for a build.
    if (background.isNull())
    {
        background = Space::paintSky (nebulae(), renderScale);
        backgroundScale = renderScale;
    }
    else if (std::abs (backgroundScale - renderScale) > skyScaleTolerance)
    {
        skyBuilder.start (nebulae(), renderScale);
    }
}

void VespraContent::paintSequencerLines (juce::Graphics& g) const
{
    for (int i = 0; i < 3; ++i)
    {
        if (stepSliders[i][0] == nullptr)
            continue;
        const auto row = stepSliders[i][0]->getBounds().getUnion (stepSliders[i][7]->getBounds()).expanded (22);
        paintWithin (g, row, [&]
                     {
                         juce::Path line;
                         line.startNewSubPath (stepPoint (*stepSliders[i][0]));
                         for (int s = 1; s < 8; ++s)
                             line.lineTo (stepPoint (*stepSliders[i][s]));
                         g.setColour (C::gold.withAlpha ((juce::uint8) 0x47));
                         g.strokePath (line, juce::PathStrokeType (1.0f));

                         for (const auto& section : sections)
                             if (section.stepIndex == i && section.step >= 0)
                                 Space::drawGlow (g, stepSliders[i][section.step]->getBounds().toFloat().getCentre(), 22.0f, C::gold, 0.35f); });
    }
}

void VespraContent::paintFaderLabels (juce::Graphics& g) const
{
    g.setFont (Look::font (10.0f, true));
    for (const auto& slider : sliders)
    {
        if (slider->getSliderStyle() != juce::Slider::LinearVertical || Look::styleOf (*slider) == Space::SliderStyle::step)
            continue;

        const auto b = slider->getBounds();
        const juce::Rectangle<int> labelArea (b.getX(), b.getBottom(), b.getWidth(), 12);
        g.setColour (Look::colourOf (*slider, C::text).brighter (0.4f));
        paintWithin (g, labelArea, [&]
                     { g.drawText (slider->getProperties()["label"].toString(), labelArea, juce::Justification::centred, true); });
    }

    g.setColour (C::gold.brighter (0.4f));
    for (const auto& [mark, area] : { std::pair<const char*, juce::Rectangle<int>>{ "L", { 808, 632, 14, 14 } },
                                      { "R", { 808, 686, 14, 14 } } })
        paintWithin (g, area, [&, &mark = mark, &area = area]
                     { g.drawText (mark, area, juce::Justification::centred, true); });
}

void VespraContent::paintTwinkles (juce::Graphics& g) const
{
    const float t = (float) time;
    for (const auto& twinkle : twinkles)
    {
        const float v = std::sin (t * twinkle.speed + twinkle.phase) * 0.5f + 0.5f;
        paintWithin (g, twinkleArea (twinkle), [&]
                     { Space::drawStar (g, twinkle.pos, (0.4f * v + 0.6f) * twinkle.size, twinkle.colour, 0.75f * v + 0.25f, v > 0.85f); });
    }
}
