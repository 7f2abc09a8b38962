// Everything of the panel that is not a child component: the backdrop (sky,
// decorations and twinkles), the sequencer lines, the voice count and the
// notice. The decorations are the parts that never change: the title, the
// sections, the fader labels and the help notes. Children paint themselves
// over it all.

#include "editor/VespraContent.h"

#include "PluginProcessor.h"
#include "editor/PaintWithin.h"

namespace
{
using C = Space::Colours;
using Look = Space::Look;

// Five notes, separated by the line breaks. Longer text may wrap to more lines, so check it
// against the height of the notes box in paintDecorations.
const char* const helpNotes = "Sequencer n plays Osc n; the sampler follows the one you choose.\n"
                              "Every source feeds Chorus 1 (left) and Chorus 2 (right), then Volume and the Echo.\n"
                              "Load or drop a sound, or Record: Resample takes Vespra's output, Input the audio routed to it.\n"
                              "FM Sample puts the sample in place of an FM operator.\n"
                              "Double-click a control to reset it; hover to read its value.";

// The glow goes first so that the lettering lies over it.
void paintTitle (juce::Graphics& g)
{
    Space::drawGlow (g, { 135.0f, 27.0f }, 120.0f, C::ice, 0.12f);

    const auto titleFont = Look::font (34.0f, true).withExtraKerningFactor (0.32f);
    g.setFont (titleFont);
    // Both ends of the gradient share x = 20, so the colour changes from top to bottom only, over
    // the title box's height from 6 to 6 + 42 = 48.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white, 20.0f, 6.0f, C::azure.brighter (0.4f), 20.0f, 48.0f, false));
    g.drawText ("VESPRA", juce::Rectangle<int> (20, 6, 230, 42), juce::Justification::centredLeft, true);

    // The number sits 4 units past the title's measured end.
    g.setFont (Look::font (20.0f, true).withExtraKerningFactor (0.1f));
    g.setColour (C::gold);
    // The 24 is the title's left edge, 20, plus the gap of 4. Measuring with titleFont, kerning
    // included, keeps the number in place if the title's font changes.
    g.drawText ("26", juce::Rectangle<float> (Space::textWidth (titleFont, "VESPRA") + 24.0f, 10.0f, 40.0f, 22.0f), juce::Justification::centredLeft, true);

    g.setFont (Look::font (10.0f, false));
    g.setColour (C::dim);
    g.drawText ("DOBRUN", juce::Rectangle<int> (24, 40, 200, 12), juce::Justification::left, true);
}

// Paints in two parts with different bounds: the glow spreads past the section and gets glowArea,
// while the frame and title stay within the section's own area. The glow comes first, so it shows
// through the frame's translucent fill.
void paintSection (juce::Graphics& g, const VespraContent::Section& section, juce::Rectangle<int> glowArea, PanelSprites& glows)
{
    const auto area = section.area.toFloat();
    // A silent section skips its glow. Otherwise the glow's size follows the section's width and
    // its strength the level: 190 wide at level 0.5 gives 104.5 and 0.175.
    if (section.level > 0.0f)
        paintWithin (g, glowArea, [&]
                     { glows.drawGlow (g, area.getCentre(), 0.55f * area.getWidth(), section.colour, 0.35f * section.level); });

    // The outline is one unit thick and centred on its path, so the path is drawn in by half a
    // unit to keep the whole stroke inside the area.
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

// The point on a step fader where the sequencer line passes: mid-width, with 5 units kept free at
// top and bottom. On a fader 100 high the travel is 90, so proportion 0 lies 5 above the bottom,
// 0.5 lies 50 above it and 1 lies 95 above it.
juce::Point<float> stepPoint (juce::Slider& step)
{
    const auto b = step.getBounds().toFloat();
    const float p = (float) step.valueToProportionOfLength (step.getValue());
    return { b.getX() + 0.5f * b.getWidth(), b.getBottom() - 5.0f - (b.getHeight() - 10.0f) * p };
}
} // namespace

// Works from back to front: backdrop with decorations, sequencer lines, voice count, twinkles,
// then the notice on top. What changes while the plug-in runs is painted here and not in
// paintDecorations, whose picture the backdrop may reuse.
void VespraContent::paint (juce::Graphics& g)
{
    // Read once, so that the decorations and the voice count agree on whether labels are shown.
    const bool labels = topBarPart->labelsShown();
    backdropPart->paint (g, meterGlows(), labels);

    // The lines lie clear of the fader labels and the help notes, so drawing
    // them after those changes no pixel.
    paintSequencerLines (g);

    if (labels)
        paintWithin (g, voicesArea(), [&]
                     {
                         g.setFont (Look::font (10.0f, false));
                         g.setColour (C::dim);
                         g.drawText (juce::String (processor.activeVoices.load()) + " voices", voicesArea(), juce::Justification::centredLeft, true); });

    backdropPart->paintTwinkles (g);

    if (noticeTicksLeft > 0)
        paintWithin (g, noticeStrip(), [&]
                     {
                         g.setFont (noticeFont());
                         g.setColour (C::gold);
                         g.drawText (noticeShown, noticeTextArea(), juce::Justification::centredLeft, true); });
}

// One section with a level above zero is enough; with no sections the answer is false.
bool VespraContent::meterGlows() const
{
    return std::any_of (sectionList.begin(), sectionList.end(), [] (const Section& section)
                        { return section.level > 0.0f; });
}

// Draws what the backdrop may cache, so anything added here must look the same from one paint to
// the next, apart from the meter glows and the labels switch, which paint passes to the backdrop.
void VespraContent::paintDecorations (juce::Graphics& g) const
{
    // The rectangle has to hold all that paintTitle draws. The glow reaches furthest down, to 27 +
    // 120 = 147.
    paintWithin (g, { 0, 0, 300, 150 }, [&]
                 { paintTitle (g); });
    // Sections go in list order, so one section's glow falls over the frames painted before it.
    // Reordering sectionList changes the picture where glows overlap.
    for (const auto& section : sectionList)
        paintSection (g, section, meterArea (section), glowSprites);
    paintFaderLabels (g);

    if (topBarPart->labelsShown())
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

// Joins each row's step values with a line and lights the step now playing. Every entry of
// stepRows must already point to its fader, as they are dereferenced unchecked.
void VespraContent::paintSequencerLines (juce::Graphics& g) const
{
    for (int i = 0; i < (int) stepRows.size(); ++i)
    {
        const auto& steps = stepRows[(size_t) i];
        // The steps stand side by side at one height, so the first and last span the row. The
        // margin leaves room for the light around a step: eight faders of 30 by 100 give 240 by
        // 100, expanded to 284 by 144.
        const auto row = steps.front()->getBounds().getUnion (steps.back()->getBounds()).expanded (22);
        paintWithin (g, row, [&]
                     {
                         // The path visits the steps from left to right, starting at the first, so
                         // the loop begins at 1.
                         juce::Path line;
                         line.startNewSubPath (stepPoint (*steps.front()));
                         for (size_t s = 1; s < steps.size(); ++s)
                             line.lineTo (stepPoint (*steps[s]));
                         g.setColour (C::gold.withAlpha ((juce::uint8) 0x47));
                         g.strokePath (line, juce::PathStrokeType (1.0f));

                         // Sections without a sequencer have stepIndex -1 and match no row; a
                         // negative step means that no step is lit.
                         for (const auto& section : sectionList)
                             if (section.stepIndex == i && section.step >= 0)
                                 glowSprites.drawGlow (g, steps[(size_t) section.step]->getBounds().toFloat().getCentre(), stepLightRadius, C::gold, 0.35f); });
    }
}

// Labels lie outside the faders' bounds, where a child can't paint, so the panel draws them from
// each slider's "label" property.
void VespraContent::paintFaderLabels (juce::Graphics& g) const
{
    g.setFont (Look::font (10.0f, true));
    for (const auto& slider : controls.getSliders())
    {
        // Leaves out the knobs, which share the slider list, and the sequencer steps, which have a
        // label property but get no text below them.
        if (slider->getSliderStyle() != juce::Slider::LinearVertical || Look::styleOf (*slider) == Space::SliderStyle::step)
            continue;

        const auto b = slider->getBounds();
        // The box starts at the fader's bottom edge: a chorus send at y + 22 and 80 high has its
        // label from y + 102 to y + 114, still inside the section's 128.
        const juce::Rectangle<int> labelArea (b.getX(), b.getBottom(), b.getWidth(), 12);
        g.setColour (Look::colourOf (*slider, C::text).brighter (0.4f));
        paintWithin (g, labelArea, [&]
                     { g.drawText (slider->getProperties()["label"].toString(), labelArea, juce::Justification::centred, true); });
    }

    g.setColour (C::gold.brighter (0.4f));
    // The channel marks to the left of the echo's two rows use the font set above. The lambda
    // names mark and area in its capture list because C++17 doesn't let it capture structured
    // bindings by default.
    for (const auto& [mark, area] : { std::pair<const char*, juce::Rectangle<int>>{ "L", { 808, 632, 14, 14 } },
                                      { "R", { 808, 686, 14, 14 } } })
        paintWithin (g, area, [&, &mark = mark, &area = area]
                     { g.drawText (mark, area, juce::Justification::centred, true); });
}
