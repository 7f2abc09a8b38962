/*
 * Checks the whole editor panel together with a processor: that parameters have controls with the
 * right place and look, that the controls move the parameters, and that the timer brings levels,
 * steps and the voice count back to the panel. Tests find a control by its parameter index, then
 * call its mouse handlers or callbacks directly, or they store values in the processor's atomics
 * and tick the timer by hand. Stored values are looked for only after such a tick. Plain numbers
 * such as 55 or 97 are parameter indices, so renumbering the parameters means changing them here
 * too.
 */
#include "editor/VespraContent.h"

#include "ParamIndex.h"
#include "editor/EditorTestSupport.h"
#include "editor/PanelFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using C = Space::Colours;
using EditorTest::PanelFixture;
using Kind = PanelFixture::Kind;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
struct ContentTest : PanelFixture
{
};

using Vespra::ParamIndex::echoOn;
using Vespra::ParamIndex::smpEnd;
using Vespra::ParamIndex::smpStart;
using Vespra::ParamIndex::volume;

/** What a click does to a button, without the message loop that a real
    click's callback waits for. */
void click (juce::Button& b)
{
    // The toggle comes first, so the callback finds the new state, and it sends no notification,
    // so the callback runs once. The button must have an onClick, as calling an empty
    // std::function throws.
    if (b.getClickingTogglesState())
        b.setToggleState (!b.getToggleState(), juce::dontSendNotification);
    b.onClick();
}
} // namespace

TEST_F (ContentTest, PanelHoldsTheControlsOfEveryKind)
{
    int knobs = 0, faders = 0;
    // Whatever isn't rotary counts as a fader. With the 25 choices below, 71 + 40 + 25 makes 136
    // controls.
    for (auto& s : panel->sliders())
        (s->getSliderStyle() == juce::Slider::RotaryHorizontalVerticalDrag ? knobs : faders)++;
    EXPECT_EQ (knobs, 71);
    EXPECT_EQ (faders, 40);
    // One attachment for each slider; the choice controls are not part of this count.
    EXPECT_EQ (panel->controlFactory().getNumAttachments(), panel->sliders().size());
    EXPECT_EQ (panel->choiceControls().size(), 25u);

    // The buttons lie on the panel in the order made.
    juce::StringArray texts;
    // Only direct children are seen, so a button moved into a nested component would drop out of
    // the list. The order is also the stacking order, back to front.
    for (auto* child : panel->getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*> (child))
            texts.add (b->getButtonText());
    EXPECT_EQ (texts.joinIntoString ("|"), "<|>|Load|Save|Labels|Load|Save|Resample|Wait|Record");
    auto& patchBox = panel->topBar().getPatchBox();
    EXPECT_EQ (patchBox.getParentComponent(), panel.get());
    EXPECT_EQ (patchBox.getNumItems(), processor.getNumPrograms());

    EXPECT_EQ (panel->sections().size(), 16u);
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 1200, 800));
}

TEST_F (ContentTest, EveryParameterButTheSampleMarkersHasExactlyOneControl)
{
    for (int i = 0; i < Vespra::numParams; ++i)
    {
        // The fixture returns every control it finds for the index, so a duplicate fails here just
        // as a missing one does.
        const auto found = controlsOf (i);
        const size_t expected = (i == smpStart || i == smpEnd) ? 0 : 1;
        EXPECT_EQ (found.size(), expected) << "parameter " << i << " " << Vespra::paramDef (i).id;
    }
}

TEST_F (ContentTest, SlidersTakeTheParameterRangeAndMoveTheParameter)
{
    for (const int index : { volume, 0, 1, 55, 97, 115 })
    {
        auto& s = sliderOf (index);
        const auto& def = Vespra::paramDef (index);
        EXPECT_DOUBLE_EQ (s.getMinimum(), def.min);
        EXPECT_DOUBLE_EQ (s.getMaximum(), def.max);

        // A quarter of the way up: for a range of 0 to 10 the target is 2.5 and the tolerance
        // 0.001. Scaling the tolerance with the range keeps the check equally strict for wide and
        // narrow parameters.
        const double target = def.min + 0.25 * (def.max - def.min);
        s.setValue (target, juce::sendNotificationSync); // as a drag does
        EXPECT_NEAR (displayValue (index), target, 1.0e-4 * (def.max - def.min)) << def.id;
        EXPECT_NEAR (processor.params[(size_t) index]->load(), target, 1.0e-4 * (def.max - def.min));
    }
}

TEST_F (ContentTest, ChoiceControlsMoveTheirParameter)
{
    auto& echo = choiceOf (echoOn);
    // Starts from a known choice, so the click that follows has to move the parameter from 0 to 1.
    echo.choose (0);
    EXPECT_FLOAT_EQ (displayValue (echoOn), 0.0f);
    echo.mouseDown (EditorTest::mouseAt (echo, { 20.0f, 20.0f }));
    EXPECT_FLOAT_EQ (displayValue (echoOn), 1.0f);
    EXPECT_EQ (echo.getChoices().size(), 2);
}

namespace
{
// One row of the control table: where a parameter's control sits and how it looks.
struct Row
{
    int index;
    Kind kind;
    const char* label;
    // Relative to the control's parent, as getBounds gives it.
    juce::Rectangle<int> bounds;
    juce::Colour colour;
    // Left empty for choices, which return from the test before the style is compared.
    const char* style;
    // For a fader this must be false, and the property itself must be absent.
    bool bipolar;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Row. A failing row is then named by its parameter's id instead of a dump of its bytes.
void PrintTo (const Row& row, std::ostream* os)
{
    *os << Vespra::paramDef (row.index).id;
}

// WithParamInterface adds only the parameter, because the fixture already brings the test base
// class. Each row gets a fixture of its own, so no row sees what another has changed.
class ControlTableTest : public PanelFixture, public ::testing::WithParamInterface<Row>
{
};
} // namespace

TEST_P (ControlTableTest, ControlSitsWhereTheTableSays)
{
    const auto row = GetParam();
    const auto bound = controlOf (row.index);
    // An assertion, not an expectation: the lines below dereference the control.
    ASSERT_NE (bound.control, nullptr);
    EXPECT_EQ (bound.kind, row.kind);
    EXPECT_EQ (bound.control->getBounds(), row.bounds);

    // A choice control keeps its label and colour in itself, while the sliders carry theirs as
    // component properties. Hence the separate branch and the early return.
    if (row.kind == Kind::choice)
    {
        auto& c = *dynamic_cast<ChoiceControl*> (bound.control);
        EXPECT_EQ (c.getLabel(), row.label);
        EXPECT_EQ (c.getColour(), row.colour);
        return;
    }

    const auto& props = bound.control->getProperties();
    EXPECT_EQ (props["label"].toString(), row.label);
    EXPECT_EQ (Space::Look::colourOf (*bound.control, juce::Colours::black), row.colour);
    EXPECT_EQ (props["style"].toString(), row.style);
    // A knob carries the property even when its value is false, and a fader doesn't have it at
    // all, so presence and value are checked apart.
    EXPECT_EQ (props.contains ("bipolar"), row.kind == Kind::knob);
    EXPECT_EQ ((bool) props["bipolar"], row.bipolar);
    EXPECT_EQ (dynamic_cast<juce::Slider*> (bound.control)->getTooltip(), Vespra::paramDef (row.index).name);
}

namespace
{
// 0 gives crimson and 1 gives gold; 0.3 is therefore nearer to crimson.
const auto crimsonToGold = [] (float t)
{ return C::crimson.interpolatedWith (C::gold, t); };
// The same blend is expected of the CHORUS 2 section in SectionsAreListedInPaintingOrder, so the
// two change together.
const auto chorus2 = C::teal.interpolatedWith (C::azure, 0.4f);
} // namespace

// The columns follow the order of Row's fields. The rows are a selection, not every parameter, so
// a control missing here has its position checked only if another test does it. Step faders can be
// found by counting: 62 is 55 + 7, the last step of the first sequencer, and 90 is 55 + 2 * 14 +
// 7, the last step of the third.
INSTANTIATE_TEST_SUITE_P (
    Rows,
    ControlTableTest,
    ::testing::Values (
        Row{ 117, Kind::knob, "Volume", { 1128, 2, 60, 54 }, C::gold, "sun", false },
        Row{ 0, Kind::knob, "Octave", { 14, 80, 52, 52 }, C::crimson, "planet", true },
        Row{ 17, Kind::choice, "Sync", { 72, 88, 52, 32 }, C::crimson, "", false },
        Row{ 19, Kind::knob, "Env > Sync", { 70, 134, 52, 52 }, C::crimson, "planet", false },
        Row{ 1, Kind::fader, "1", { 136, 82, 43, 62 }, C::crimson, "comet", false },
        Row{ 12, Kind::knob, "env", { 287, 146, 47, 40 }, crimsonToGold (0.3f), "planet", false },
        Row{ 8, Kind::fader, "8", { 493, 82, 43, 62 }, crimsonToGold (0.7f), "comet", false },
        Row{ 24, Kind::knob, "Vel", { 710, 90, 38, 50 }, C::crimson.interpolatedWith (juce::Colours::white, 0.3f), "planet", false },
        Row{ 62, Kind::fader, "8", { 972, 80, 30, 100 }, crimsonToGold (0.5f), "step", false },
        Row{ 67, Kind::knob, "Length", { 1128, 78, 54, 54 }, C::gold, "planet", false },
        Row{ 68, Kind::choice, "Clock", { 1128, 140, 54, 32 }, C::gold, "", false },
        Row{ 30, Kind::knob, "Freqs", { 278, 218, 60, 64 }, C::azure, "planet", true },
        Row{ 135, Kind::choice, "Sample", { 478, 232, 62, 32 }, C::violet, "", false },
        Row{ 35, Kind::knob, "D", { 599, 224, 38, 50 }, C::azure, "planet", false },
        Row{ 78, Kind::choice, "Per Bar", { 1016, 274, 52, 32 }, C::gold, "", false },
        Row{ 47, Kind::knob, "Level 3", { 472, 352, 60, 64 }, C::jade.interpolatedWith (C::teal, 0.5f), "planet", false },
        Row{ 90, Kind::fader, "8", { 972, 348, 30, 100 }, C::jade.interpolatedWith (C::gold, 0.5f), "step", false },
        Row{ 121, Kind::knob, "Tune", { 380, 480, 52, 52 }, C::violet, "planet", true },
        Row{ 127, Kind::choice, "Reverse", { 440, 542, 50, 32 }, C::violet, "", false },
        Row{ 131, Kind::knob, "R", { 673, 492, 38, 50 }, C::violet, "planet", false },
        Row{ 118, Kind::fader, "S", { 94, 618, 24, 80 }, C::violet, "comet", false },
        Row{ 102, Kind::knob, "Depth", { 336, 616, 52, 54 }, C::teal.brighter (0.3f), "planet", false },
        Row{ 40, Kind::fader, "2", { 438, 618, 24, 80 }, C::azure, "comet", false },
        Row{ 108, Kind::knob, "Depth", { 732, 616, 52, 54 }, chorus2.brighter (0.3f), "planet", false },
        Row{ 107, Kind::choice, "Type", { 528, 678, 60, 32 }, chorus2, "", false },
        Row{ 114, Kind::choice, "Right Time", { 822, 678, 78, 32 }, C::gold, "", false },
        Row{ 115, Kind::knob, "Width", { 1044, 626, 64, 66 }, C::gold.brighter (0.3f), "planet", false },
        Row{ 116, Kind::choice, "Echo", { 1120, 642, 56, 32 }, C::gold, "", false },
        Row{ 137, Kind::choice, "Formants", { 768, 534, 80, 32 }, C::violet, "", false }));

TEST_F (ContentTest, FiveKnobsAreBipolarAndVolumeIsTheOnlySun)
{
    // Collecting the indices over all parameters and comparing whole sets catches a property on a
    // control that shouldn't have it, not only one that is missing.
    std::set<int> bipolar, suns, steps;
    for (int i = 0; i < Vespra::numParams; ++i)
    {
        for (const auto& bound : controlsOf (i))
        {
            const auto& props = bound.control->getProperties();
            if ((bool) props["bipolar"])
                bipolar.insert (i);
            if (props["style"].toString() == "sun")
                suns.insert (i);
            if (props["style"].toString() == "step")
                steps.insert (i);
        }
    }
    EXPECT_EQ (bipolar, (std::set<int>{ 0, 27, 30, 120, 121 }));
    EXPECT_EQ (suns, (std::set<int>{ volume }));
    EXPECT_EQ (steps.size(), 24u);
    // The step parameters are 55 to 62, 69 to 76 and 83 to 90. Together with the size of 24 above,
    // finding each of them proves that there are no others.
    for (int n = 0; n < 3; ++n)
        for (int i = 0; i < 8; ++i)
            EXPECT_TRUE (steps.count (55 + 14 * n + i));
}

TEST_F (ContentTest, StepSlidersAreTheSequencerFaders)
{
    // Compares addresses: the step array must point to the very sliders that control these
    // parameters, not to copies or neighbours.
    for (int n = 0; n < 3; ++n)
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (panel->stepSliders()[(size_t) n][(size_t) i], &sliderOf (55 + 14 * n + i));
    // Second sequencer, last step: parameter 55 + 14 + 7 = 76.
    EXPECT_EQ (panel->stepSliders()[1][7]->getBounds(), juce::Rectangle<int> (972, 214, 30, 100));
}

TEST_F (ContentTest, FourChoiceTooltipsAreReplaced)
{
    const std::pair<int, const char*> table[]{
        { 135, "FM Sample: the sample takes the place of the Carrier" },
        { 134, "Sample Normalise: brings the sample" },
        { 136, "Sample Keep Length: On shifts the pitch" },
        { 137, "Sample Formants (with Keep Length): Keep holds" },
    };
    // Only the start of each text is compared, so the rest can be reworded freely. A choice
    // without a replacement, such as the echo switch, shows its parameter's name.
    for (const auto& [index, start] : table)
        EXPECT_TRUE (choiceOf (index).getTooltip().startsWith (start)) << index;
    EXPECT_EQ (choiceOf (echoOn).getTooltip(), Vespra::paramDef (echoOn).name);
}

// Double-click (or Alt-click) resets: knobs and comets to the default, steps to 0.
TEST_F (ContentTest, DoubleClickResetsToTheDefaultAndStepsToZero)
{
    const std::pair<int, bool> table[]{ { volume, false }, { 1, false }, { 55, true }, { 83, true }, { 97, false } };
    for (const auto& [index, isStep] : table)
    {
        auto& s = sliderOf (index);
        const auto& def = Vespra::paramDef (index);
        // A step goes to 0 whatever default its parameter declares.
        const double expected = isStep ? 0.0 : (double) def.defaultValue;

        for (const bool alt : { false, true })
        {
            // Moved away before each gesture; otherwise the alt-click would find the value already
            // reset by the double-click and pass without doing anything.
            s.setValue (def.min + 0.9 * (def.max - def.min));
            if (alt)
                s.mouseDown (EditorTest::mouseAt (s, { 5.0f, 5.0f }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier)));
            else
                s.mouseDoubleClick (EditorTest::mouseAt (s, { 5.0f, 5.0f }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 2));
            EXPECT_NEAR (displayValue (index), expected, 1.0e-4) << def.id << (alt ? " alt-click" : " double-click");
        }
    }
}

TEST_F (ContentTest, KnobDragOf180PixelsSweepsTheRange)
{
    const int index = 21; // Env 1 Decay, 0..10
    auto& s = sliderOf (index);
    // Movement to the right and movement upward add up, and y grows downward, so up is negative.
    // The last row goes 45 right and 45 up, which makes 90 of the 180 pixels, or 0.5.
    const std::pair<juce::Point<float>, double> table[]{
        { { 90.0f, 0.0f }, 0.5 },
        { { 0.0f, -90.0f }, 0.5 },
        { { 180.0f, 0.0f }, 1.0 },
        { { 45.0f, -45.0f }, 0.5 },
    };
    for (const auto& [move, proportion] : table)
    {
        // From the minimum, the proportion reached is exactly the part of the range that the drag
        // covered.
        s.setValue (s.getMinimum());
        const juce::Point<float> start (19.0f, 19.0f);
        s.mouseDown (EditorTest::mouseAt (s, start, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1, start));
        s.mouseDrag (EditorTest::mouseAt (s, start + move, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1, start));
        s.mouseUp (EditorTest::mouseAt (s, start + move, juce::ModifierKeys(), 1, start));
        // Measured as a position along the slider's travel, so a skewed range would still be
        // compared by drag distance and not by value.
        EXPECT_NEAR (s.valueToProportionOfLength (s.getValue()), proportion, 0.01) << move.toString();
    }
}

TEST_F (ContentTest, SectionsAreListedInPaintingOrder)
{
    // Other tests pick sections by their place in this list, such as 3 for OSC 2 or 5 for the
    // second sequencer. Inserting or moving a section means changing those indices as well.
    const char* const titles[]{ "OSC 1  HARMONICS", "ENV 1", "SEQUENCER 1  > OSC 1", "OSC 2  FM", "ENV 2", "SEQUENCER 2  > OSC 2", "OSC 3  NOISE TONES", "ENV 3", "SEQUENCER 3  > OSC 3", "SAMPLER", "SAMPLE ENV", "CHORUS 1  LEFT", "CHORUS 2  RIGHT", "ECHO", "PITCH", "ROUTING" };
    for (size_t k = 0; k < 16; ++k)
        EXPECT_EQ (panel->sections()[k].title, titles[k]);

    const auto& env1 = panel->sections()[1];
    EXPECT_EQ (env1.area, juce::Rectangle<int> (558, 60, 190, 128));
    EXPECT_EQ (env1.colour, C::crimson.interpolatedWith (C::gold, 0.25f));
    // Level and step indices count from 0, so the first envelope has level index 0 and the third
    // sequencer, section 8, has step index 2.
    EXPECT_EQ (env1.levelIndex, 0);
    EXPECT_EQ (panel->sections()[8].stepIndex, 2);
    EXPECT_EQ (panel->sections()[12].colour, C::teal.interpolatedWith (C::azure, 0.4f));
    EXPECT_EQ (panel->sections()[15].area, juce::Rectangle<int> (868, 462, 324, 128));
}

TEST_F (ContentTest, MetersFollowTheSourceLevelsAboveTheThreshold)
{
    // The meter shows three times the source level, up to 1: 0.2 gives 0.6, while 0.9 would give
    // 2.7 and is held at 1. Oscillator and envelope of the same source share one level.
    processor.sourceLevels[1].store (0.2f);
    panel->timer().tick();
    EXPECT_FLOAT_EQ (panel->sections()[3].level, 0.6f); // OSC 2
    EXPECT_FLOAT_EQ (panel->sections()[4].level, 0.6f); // ENV 2

    processor.sourceLevels[1].store (0.205f); // moves the meter by 0.015 only
    panel->timer().tick();
    // The new level would give 0.615, but so small a change leaves the shown value as it was.
    EXPECT_FLOAT_EQ (panel->sections()[3].level, 0.6f);

    processor.sourceLevels[1].store (0.9f);
    panel->timer().tick();
    EXPECT_FLOAT_EQ (panel->sections()[3].level, 1.0f);
}

TEST_F (ContentTest, StepsLightOnlyWhileAVoiceSounds)
{
    // The processor has a step to show, but with no active voice the section must stay at -1,
    // which means no step is lit.
    processor.shownSteps[0].store (5);
    panel->timer().tick();
    EXPECT_EQ (panel->sections()[2].step, -1);

    // The step isn't stored again: the voice count alone makes the 5 from above appear.
    processor.activeVoices.store (1);
    panel->timer().tick();
    EXPECT_EQ (panel->sections()[2].step, 5);
    EXPECT_EQ (panel->sections()[5].step, processor.shownSteps[1].load());
}

// The voice count is painted by the panel, not a child: the tick must notice
// when it changes, or the count stays as it was first drawn.
TEST_F (ContentTest, VoiceCountIsFollowedEveryTick)
{
    processor.activeVoices.store (5);
    panel->timer().tick();
    EXPECT_EQ (panel->voicesShown(), 5);
    // Going back to 0 matters as much as going up, or the last count would remain on the panel.
    processor.activeVoices.store (0);
    panel->timer().tick();
    EXPECT_EQ (panel->voicesShown(), 0);
}

TEST_F (ContentTest, NoticeLastsOneHundredFiftyTicks)
{
    panel->showNotice ("Saved take.wav");
    // This loop makes 149 ticks, which take the count from 150 to 1, and the tick after it ends
    // the notice. Checking on both sides of the end catches an error of one tick.
    for (int tick = 1; tick < 150; ++tick)
        panel->timer().tick();
    EXPECT_EQ (panel->noticeTicks(), 1);
    panel->timer().tick();
    EXPECT_EQ (panel->noticeTicks(), 0);
    // Each tick moves the backdrop's time on by 1/30, so 150 ticks make 5.
    EXPECT_NEAR (panel->backdrop().getTime(), 150.0 / 30.0, 1.0e-9);
}

TEST_F (ContentTest, LabelsSwitchHidesTheNotes)
{
    auto& topBar = panel->topBar();
    EXPECT_TRUE (topBar.labelsShown());
    EXPECT_TRUE (topBar.getLabelsButton().getToggleState());
    // The helper flips the button's state before it runs the callback, so the button and
    // labelsShown() are checked separately to show that they agree.
    click (topBar.getLabelsButton());
    EXPECT_FALSE (topBar.getLabelsButton().getToggleState());
    EXPECT_FALSE (topBar.labelsShown());
    click (topBar.getLabelsButton());
    EXPECT_TRUE (topBar.labelsShown());
}

TEST_F (ContentTest, ProgramButtonsWrapAround)
{
    // The factory bank is compiled in: a panel without it is a broken build.
    const int n = processor.getNumPrograms();
    // With a single program, stepping back would land on the same one and prove nothing about
    // wrapping.
    ASSERT_GE (n, 2);
    auto& topBar = panel->topBar();
    processor.setCurrentProgram (0);
    click (topBar.getPrevButton());
    EXPECT_EQ (processor.getCurrentProgram(), n - 1);
    // The id is one above the program's index. With 128 programs, going back from 0 selects index
    // 127, whose id is 128 and whose text starts with "128".
    EXPECT_EQ (topBar.getPatchBox().getSelectedId(), n);
    EXPECT_TRUE (topBar.getPatchBox().getText().startsWith (juce::String (n).paddedLeft ('0', 3) + "  "));

    click (topBar.getNextButton());
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (topBar.getPatchBox().getText(), "001  " + processor.getProgramName (0));
}

TEST_F (ContentTest, KeyboardStartsAtC1WithNarrowKeys)
{
    const auto& keyboard = panel->keyboard();
    // About 69.6 white keys of 17 units fit into 1184 units, out of the 75 in the MIDI range, so
    // the lowest visible key lies below the 24 asked for.
    EXPECT_EQ (keyboard.getBounds(), juce::Rectangle<int> (8, 730, 1184, 62));
    // Asked for 24; the framework keeps the keys filling the width, which at
    // 17 units a white key over 1184 units starts the keyboard lower.
    EXPECT_LE (keyboard.getLowestVisibleKey(), 24);
    EXPECT_EQ (keyboard.getRangeEnd(), 127);
    EXPECT_FLOAT_EQ (keyboard.getKeyWidth(), 17.0f);
    // 0xb2 is 178 of 255, so a held key's colour is about 70 percent opaque and the key still
    // shows through.
    EXPECT_EQ (keyboard.findColour (juce::MidiKeyboardComponent::keyDownOverlayColourId).getAlpha(), 0xb2);
}

// The scroll buttons' arrows in the look's text colour, not the framework's
// black, which can't be seen on their dark background.
TEST_F (ContentTest, KeyboardScrollArrowsCanBeSeen)
{
    auto& keyboard = panel->keyboard();
    EXPECT_EQ (keyboard.findColour (juce::MidiKeyboardComponent::upDownButtonArrowColourId), C::text);

    const auto picture = EditorTest::render (keyboard);
    // Returns the brightest pixel in the columns from fromX up to, but not including, toX, over
    // the full height. An average would be pulled down by the dark background around a small
    // arrow; the maximum is not.
    const auto brightest = [&picture] (int fromX, int toX)
    {
        float b = 0.0f;
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = fromX; x < toX; ++x)
                b = juce::jmax (b, picture.getPixelAt (x, y).getBrightness());
        return b;
    };
    // The keys reach the top note, so only the left button shows.
    EXPECT_GT (brightest (0, 8), 0.3f) << "left arrow";
}
