#include "editor/EditorTestSupport.h"
#include "editor/PanelFixture.h"

#include <gtest/gtest.h>

namespace
{
using C = Space::Colours;
using EditorTest::PanelFixture;

using EditorTest::covers;
using EditorTest::differences;

struct PaintingTest : PanelFixture
{
    static int channelDistance (juce::Colour a, juce::Colour b)
    {
        return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()));
    }

    /** The pixels of image inside area that lie within tolerance of colour. */
    static juce::RectangleList<int> pixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 10)
    {
        juce::RectangleList<int> found;
        area = area.getIntersection (image.getBounds());
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (channelDistance (image.getPixelAt (x, y), colour) <= tolerance)
                    found.addWithoutMerging ({ x, y, 1, 1 });
        return found;
    }

    /** Panel units to the pixels of a render at textScale: texts are checked
        at 3x, where the strokes of even the 10-unit fonts cover whole pixels
        in the text's own colour. */
    static constexpr int textScale = 3;
    static juce::Rectangle<int> pixels (juce::Rectangle<int> units) { return units * textScale; }
    juce::Image renderForText() { return EditorTest::render (*panel, (float) textScale); }
};
} // namespace

// A meter repaint must cover the whole glow, which reaches 0.55 x the
// section's width from its centre, far past the section's frame.
TEST_F (PaintingTest, MeterAreaHoldsTheWholeGlow)
{
    for (const int k : { 0, 4, 10 })
    {
        const auto& section = panel->sections()[(size_t) k];
        panel->showMeterLevel ((size_t) k, 0.0f);
        const auto before = EditorTest::render (*panel);
        panel->showMeterLevel ((size_t) k, 1.0f);
        const auto after = EditorTest::render (*panel);
        panel->showMeterLevel ((size_t) k, 0.0f);

        const auto changed = differences (before, after);
        EXPECT_FALSE (changed.isEmpty());
        EXPECT_TRUE (covers (juce::RectangleList<int> (panel->meterArea (section)), changed)) << section.title;
        EXPECT_FALSE (covers (juce::RectangleList<int> (section.area), changed)) << section.title;
    }
}

TEST_F (PaintingTest, SectionOutlinesCarryTheSectionColour)
{
    const auto image = EditorTest::render (*panel);
    // The top edge of OSC 1, OSC 3 and ECHO against three rows inside: the
    // outline adds the section colour, so its strongest channel rises most.
    const auto strongest = [] (int r, int g, int b)
    { return r >= g && r >= b ? 0 : g >= b ? 1
                                           : 2; };
    for (const auto& [k, colour] : { std::pair<int, juce::Colour>{ 0, C::crimson }, { 6, C::jade }, { 13, C::gold } })
    {
        const auto area = panel->sections()[(size_t) k].area;
        const auto strip = juce::Rectangle<int> (area.getX() + 150, area.getY(), 120, 1);
        const auto edge = EditorTest::meanColour (image, strip);
        const auto inside = EditorTest::meanColour (image, strip.translated (0, 3));
        const int dr = edge.getRed() - inside.getRed(), dg = edge.getGreen() - inside.getGreen(), db = edge.getBlue() - inside.getBlue();
        EXPECT_EQ (strongest (dr, dg, db), strongest (colour.getRed(), colour.getGreen(), colour.getBlue())) << k;
        EXPECT_GT (juce::jmax (dr, dg, db), 15) << k;
    }
}

TEST_F (PaintingTest, KnobArcIsItsAccentColourBrightened)
{
    // Env 1 Attack at (562, 90, 38, 50): orbit radius 17 about (581, 109).
    param (20).setValueNotifyingHost (1.0f);
    const auto image = EditorTest::render (*panel, 2.0f);
    const auto top = EditorTest::meanColour (image, { 2 * 581 - 1, 2 * 92 - 1, 2, 2 });
    EXPECT_LT (EditorTest::hueDistance (top, C::crimson.brighter (0.4f)), 0.04f);
    EXPECT_GT (top.getBrightness(), 0.6f);
}

TEST_F (PaintingTest, SwitchOnIsLit)
{
    // Echo On at (1120, 642, 56, 32): the pill's left end, clear of the text.
    const juce::Rectangle<int> pill (1124, 660, 6, 6);
    choiceOf (116).choose (0);
    const auto off = EditorTest::meanColour (EditorTest::render (*panel), pill);
    choiceOf (116).choose (1);
    const auto on = EditorTest::meanColour (EditorTest::render (*panel), pill);
    EXPECT_GT (on.getBrightness(), off.getBrightness() + 0.15f);
    EXPECT_LT (EditorTest::hueDistance (on, C::gold), 0.05f);
}

// Writes the render for a person to look at; VESPRA_WRITE_REFERENCE=1 makes it
// the kept reference picture. No pixel comparison: fonts differ by platform.
TEST_F (PaintingTest, RenderedPanelForAPersonToLookAt)
{
    const auto image = EditorTest::render (*panel);
    const juce::File out (VESPRA_TEST_OUTPUT "/panel.png");
    out.getParentDirectory().createDirectory();
    out.deleteFile();
    {
        juce::FileOutputStream stream (out);
        ASSERT_TRUE (stream.openedOk());
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
    }
    if (juce::SystemStats::getEnvironmentVariable ("VESPRA_WRITE_REFERENCE", {}) == "1")
        out.copyFileTo (juce::File (VESPRA_EDITOR_REFERENCE "/panel.png"));

    EXPECT_TRUE (juce::File (VESPRA_EDITOR_REFERENCE "/panel.png").existsAsFile());
}

// "VESPRA" is filled with a vertical gradient from white at y 6 to azure
// brightened by 0.4 at y 48: the brightest pixel of a row through the
// letters is that row's gradient colour.
TEST_F (PaintingTest, TitleIsFilledWithItsGradient)
{
    const auto image = renderForText();
    const auto top = juce::Colours::white, bottom = C::azure.brighter (0.4f);
    for (const int row : { 18, 26, 34 })
    {
        const int y = row * textScale + 1;
        juce::Colour brightest;
        for (int x = 20 * textScale; x < 200 * textScale; ++x)
            if (image.getPixelAt (x, y).getPerceivedBrightness() > brightest.getPerceivedBrightness())
                brightest = image.getPixelAt (x, y);

        const float unitY = ((float) y + 0.5f) / (float) textScale;
        const auto expected = top.interpolatedWith (bottom, (unitY - 6.0f) / 42.0f);
        EXPECT_LE (channelDistance (brightest, expected), 6) << "row " << row << ": " << brightest.toDisplayString (false);
    }
}

// "26" starts 4 units past the title's end, as its glyphs measure.
TEST_F (PaintingTest, NumberSitsJustPastTheMeasuredTitle)
{
    juce::GlyphArrangement title;
    title.addLineOfText (Space::Look::font (34.0f, true).withExtraKerningFactor (0.32f), "VESPRA", 0.0f, 0.0f);
    const float width = title.getBoundingBox (0, -1, true).getWidth();
    ASSERT_GT (width, 100.0f);

    const auto gold = pixelsNear (renderForText(), pixels ({ 150, 6, 150, 30 }), C::gold).getBounds();
    ASSERT_FALSE (gold.isEmpty());
    const float left = (float) gold.getX() / (float) textScale;
    EXPECT_GE (left, width + 24.0f);
    EXPECT_LE (left, width + 27.0f);
    EXPECT_TRUE (pixels ({ 0, 10, 300, 22 }).contains (gold)) << gold.toString();
}

TEST_F (PaintingTest, MakerLineInDim)
{
    const auto dim = pixelsNear (renderForText(), pixels ({ 0, 34, 300, 24 }), C::dim);
    EXPECT_GT (dim.getNumRectangles(), 30);
    EXPECT_TRUE (pixels ({ 24, 40, 200, 12 }).contains (dim.getBounds())) << dim.getBounds().toString();
}

// Each section's title shows in the section's colour brightened by 0.5,
// in the 12-unit strip 10 units in from its left and 5 down from its top.
TEST_F (PaintingTest, SectionTitlesInTheirColours)
{
    const auto image = renderForText();
    for (const auto& section : panel->sections())
    {
        const auto strip = section.area.withHeight (18);
        const auto title = pixelsNear (image, pixels (strip), section.colour.brighter (0.5f), 3);
        EXPECT_GT (title.getNumRectangles(), 40) << section.title;
        EXPECT_TRUE (pixels (section.area.reduced (10, 5).withHeight (12)).contains (title.getBounds()))
            << section.title << ": " << title.getBounds().toString();
    }
}

TEST_F (PaintingTest, NoticeShowsInGoldWhileItsTicksLast)
{
    const juce::Rectangle<int> strip (300, 44, 600, 14);
    panel->showNotice ("Saved Night Pad.vespra");
    const auto shown = pixelsNear (renderForText(), pixels (strip.expanded (0, 8)), C::gold);
    EXPECT_GT (shown.getNumRectangles(), 100);
    EXPECT_TRUE (pixels (strip).contains (shown.getBounds())) << shown.getBounds().toString();

    for (int tick = 0; tick < 150; ++tick)
        panel->timer().tick();
    EXPECT_TRUE (pixelsNear (renderForText(), pixels (strip), C::gold).isEmpty());
}

// Labels off takes away the help notes and the voice count and nothing
// else; the notes, wrapped at the box's width, stay inside their box in at
// most 8 lines.
TEST_F (PaintingTest, LabelsOffRemovesTheHelpNotesAndTheVoiceCount)
{
    const juce::Rectangle<int> notesBox (880, 486, 302, 98);
    switchLabels (true);
    const auto on = renderForText();
    switchLabels (false);
    // Only what the panel shows counts here, not the switch's own light.
    panel->topBar().getLabelsButton().setToggleState (true, juce::dontSendNotification);
    const auto off = renderForText();

    const auto changed = differences (on, off);
    juce::RectangleList<int> labelAreas (pixels (notesBox));
    labelAreas.add (pixels (VespraContent::voicesArea()));
    EXPECT_TRUE (covers (labelAreas, changed)) << changed.getBounds().toString();

    juce::RectangleList<int> notes (changed), voices (changed);
    notes.clipTo (pixels (notesBox));
    voices.clipTo (pixels (VespraContent::voicesArea()));
    EXPECT_FALSE (voices.isEmpty());
    ASSERT_FALSE (notes.isEmpty());

    int lines = 0;
    bool inLine = false;
    for (int y = notes.getBounds().getY(); y <= notes.getBounds().getBottom(); ++y)
    {
        const bool inked = notes.intersectsRectangle ({ notes.getBounds().getX(), y, notes.getBounds().getWidth(), 1 });
        lines += inked && !inLine ? 1 : 0;
        inLine = inked;
    }
    EXPECT_GE (lines, 5);
    EXPECT_LE (lines, 8);
}

// The sequencer lines and their step glows are drawn after the fader
// labels, the echo marks, the help notes and the voice count, which is the
// same picture only while none of those lies under a line or a glow.
TEST_F (PaintingTest, SequencerLinesLieClearOfTheTexts)
{
    juce::RectangleList<int> texts ({ 880, 486, 302, 98 });
    texts.add (VespraContent::voicesArea());
    texts.add ({ 808, 632, 14, 14 });
    texts.add ({ 808, 686, 14, 14 });
    for (const auto& slider : panel->sliders())
        if (slider->getSliderStyle() == juce::Slider::LinearVertical && slider->getProperties()["style"].toString() != "step")
            texts.add (slider->getBounds().withY (slider->getBottom()).withHeight (12));

    for (const auto& row : panel->stepSliders())
    {
        const auto reach = row[0]->getBounds().getUnion (row[7]->getBounds()).expanded (22); // glow radius
        EXPECT_FALSE (texts.intersectsRectangle (reach)) << reach.toString();
    }
}

// What a meter change repaints: bands that hold its whole glow, in less
// room than the glow's square.
TEST_F (PaintingTest, MeterBandsHoldTheWholeGlowInLessRoom)
{
    const auto areaOf = [] (const juce::RectangleList<int>& list)
    {
        double a = 0.0;
        for (const auto& r : list)
            a += (double) r.getWidth() * r.getHeight();
        return a;
    };
    for (const int k : { 0, 4, 9, 10 })
    {
        const auto& section = panel->sections()[(size_t) k];
        panel->showMeterLevel ((size_t) k, 0.0f);
        const auto before = EditorTest::render (*panel);
        panel->showMeterLevel ((size_t) k, 1.0f);
        const auto changed = differences (before, EditorTest::render (*panel));
        panel->showMeterLevel ((size_t) k, 0.0f);

        const auto bands = panel->meterBands (section);
        EXPECT_TRUE (covers (bands, changed)) << section.title;
        EXPECT_LT (areaOf (bands), 0.95 * areaOf (juce::RectangleList<int> (panel->meterArea (section)))) << section.title;
    }
}

// A step light that moves changes only its old and its new square.
TEST_F (PaintingTest, StepLightChangesOnlyItsSquares)
{
    EditorTest::render (*panel); // the sky, then the controls' pictures
    panel->timer().tick();
    processor.activeVoices.store (1);
    processor.shownSteps[1].store (2);
    panel->timer().tick();
    const auto before = EditorTest::render (*panel);
    processor.shownSteps[1].store (5);
    panel->timer().tick();
    const auto changed = differences (before, EditorTest::render (*panel));

    juce::RectangleList<int> squares (panel->stepLightArea (1, 2));
    squares.add (panel->stepLightArea (1, 5));
    for (const auto& twinkle : panel->backdrop().getTwinkles())
        squares.add (panel->backdrop().twinkleArea (twinkle));
    EXPECT_FALSE (changed.isEmpty());
    EXPECT_TRUE (covers (squares, changed));
}
