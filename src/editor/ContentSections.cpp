// The panel's sections and the controls inside them, at their fixed
// rectangles on the 1200 x 800 canvas.

#include "editor/VespraContent.h"

#include "ParamIndex.h"
#include "PluginProcessor.h"

namespace
{
using C = Space::Colours;
using Style = Space::SliderStyle;
namespace P = Vespra::ParamIndex;
const juce::Colour white = juce::Colours::white;

// Names for the flag that ends each knob call, so that the calls below read clearly.
constexpr bool bipolar = true;
constexpr bool unipolar = false;
constexpr auto planet = Style::planet;
} // namespace

// Adds a section to the end of the list, which is also the order of painting. An index of -1 means
// none: rows of steps count from 0, so paintSequencerLines finds no match for it.
void VespraContent::addSection (const juce::String& title, juce::Rectangle<int> area, juce::Colour colour, int levelIndex, int stepIndex)
{
    Section section;
    section.title = title;
    section.area = area;
    section.colour = colour;
    section.levelIndex = levelIndex;
    section.stepIndex = stepIndex;
    sectionList.push_back (section);
}

// Takes only the top left corner from area; the size is fixed at 190 by 128. index, 0 to 3, picks
// the title and is also the section's levelIndex, so the two must keep the same order.
void VespraContent::buildEnvelope (juce::Rectangle<int> area, int firstParam, int velocityParam, juce::Colour colour, int index)
{
    static const char* const titles[]{ "ENV 1", "ENV 2", "ENV 3", "SAMPLE ENV" };
    static const char* const stages[]{ "A", "D", "S", "R" };
    const int x = area.getX(), y = area.getY();

    addSection (titles[index], { x, y, 190, 128 }, colour.interpolatedWith (C::gold, 0.25f), index, -1);
    // The four stage parameters must follow one another from firstParam in the order A, D, S, R.
    // Knobs are 38 wide but 37 apart: the fourth runs from x + 115 to x + 153.
    for (int k = 0; k < 4; ++k)
        controls.knob (firstParam + k, stages[k], { x + 4 + 37 * k, y + 30, 38, 50 }, colour, planet, unipolar);
    // Velocity has an index of its own, as it need not follow the stages. Its knob ends at x +
    // 190, the section's right edge.
    controls.knob (velocityParam, "Vel", { x + 152, y + 30, 38, 50 }, colour.interpolatedWith (white, 0.3f), planet, unipolar);
}

// n counts from 0 and chooses the parameters, the row in stepRows and the section's stepIndex
// together; the title shows n + 1. That shared number is how the playing step finds its fader.
void VespraContent::buildSequencer (juce::Rectangle<int> area, int n, juce::Colour colour)
{
    namespace Seq = P::Sequencer;
    // Turns an offset within one sequencer into the parameter's index, so the same layout code
    // serves each n.
    const auto param = [n] (int offset)
    { return Seq::index (n, offset); };
    const int x = area.getX(), y = area.getY();

    addSection ("SEQUENCER " + juce::String (n + 1) + "  > OSC " + juce::String (n + 1), { x, y, 438, 128 }, C::gold, -1, n);

    const auto stepColour = colour.interpolatedWith (C::gold, 0.5f);
    // The faders' addresses are kept for paintSequencerLines, which reads their values and
    // positions. The eight step parameters must be consecutive, and the row spans x + 8 to x +
    // 248, clear of the knobs at x + 262.
    for (int i = 0; i < 8; ++i)
        stepRows[(size_t) n][(size_t) i] = &controls.fader (param (Seq::step1 + i), juce::String (i + 1), { x + 8 + 30 * i, y + 20, 30, 100 }, stepColour, Style::step);

    // The knobs are 54 wide and 56 apart, ending at x + 428, 10 short of the section's edge. The
    // choices below share their left edges, so move each pair together.
    controls.knob (param (Seq::amount), "Amount", { x + 262, y + 18, 54, 54 }, C::gold, planet, unipolar);
    controls.knob (param (Seq::glide), "Glide", { x + 318, y + 18, 54, 54 }, C::gold, planet, unipolar);
    controls.knob (param (Seq::timedLength), "Length", { x + 374, y + 18, 54, 54 }, C::gold, planet, unipolar);
    controls.choice (param (Seq::divide), "Per Bar", { x + 262, y + 80, 52, 32 }, C::gold);
    controls.choice (param (Seq::syncStart), "Sync Start", { x + 318, y + 80, 54, 32 }, C::gold);
    controls.choice (param (Seq::timed), "Clock", { x + 374, y + 80, 54, 32 }, C::gold);
}

// n = 1 builds the left chorus and any other number the right. The offsets rate, sweep, tone,
// feedback, mix and type are added to either base, so both choruses must lay out their parameters
// in the same order.
void VespraContent::buildChorus (juce::Rectangle<int> area, int n)
{
    using namespace P::Chorus;
    const bool left = n == 1;
    const int base = left ? P::cho1Rate : P::cho2Rate;
    const auto c = left ? C::teal : C::teal.interpolatedWith (C::azure, 0.4f);
    const int x = area.getX(), y = area.getY();

    addSection (left ? "CHORUS 1  LEFT" : "CHORUS 2  RIGHT", { x, y, 390, 128 }, c, -1, -1);

    const int sendTop = y + 22;
    // Each source has separate left and right send parameters, so these are picked one by one
    // rather than by an offset from base. The colours are those of the sources' own controls
    // elsewhere on the panel.
    controls.fader (left ? P::osc1Left : P::osc1Right, "1", { x + 8, sendTop, 24, 80 }, C::crimson, Style::comet);
    controls.fader (left ? P::osc2Left : P::osc2Right, "2", { x + 34, sendTop, 24, 80 }, C::azure, Style::comet);
    controls.fader (left ? P::osc3Left : P::osc3Right, "3", { x + 60, sendTop, 24, 80 }, C::jade, Style::comet);
    controls.fader (left ? P::smpLeft : P::smpRight, "S", { x + 86, sendTop, 24, 80 }, C::violet, Style::comet);

    const int knobTop = y + 20;
    controls.knob (base + rate, "Rate", { x + 120, knobTop, 52, 54 }, c, planet, unipolar);
    controls.knob (base + sweep, "Sweep", { x + 172, knobTop, 52, 54 }, c, planet, unipolar);
    controls.knob (base + tone, "Tone", { x + 224, knobTop, 52, 54 }, c, planet, unipolar);
    controls.knob (base + feedback, "Feedback", { x + 276, knobTop, 52, 54 }, c, planet, unipolar);
    // The knob labelled Depth drives the mix parameter.
    controls.knob (base + mix, "Depth", { x + 328, knobTop, 52, 54 }, c.brighter (0.3f), planet, unipolar);
    controls.choice (base + type, "Type", { x + 124, y + 82, 60, 32 }, c);
}

// Places its controls at canvas coordinates, not relative to an area, so moving the section means
// changing each rectangle here.
void VespraContent::buildHarmonics()
{
    controls.knob (P::osc1Octave, "Octave", { 14, 80, 52, 52 }, C::crimson, planet, bipolar);
    controls.choice (P::osc1Sync, "Sync", { 72, 88, 52, 32 }, C::crimson);
    controls.knob (P::syncPitch, "Sync Pitch", { 14, 134, 52, 52 }, C::crimson, planet, unipolar);
    controls.knob (P::envSync, "Env > Sync", { 70, 134, 52, 52 }, C::crimson, planet, unipolar);

    // Eight columns, 51 apart, each with a level fader over its envelope knob. Both parameter runs
    // must be consecutive. The fader is 43 wide from 136 and the knob 47 wide from 134, so both
    // centre on 157.5 in the first column.
    for (int k = 0; k < 8; ++k)
    {
        // The blend towards gold grows by a tenth per column, from 0 to 0.7, so the last column
        // keeps some crimson.
        const auto c = C::crimson.interpolatedWith (C::gold, (float) k / 10.0f);
        controls.fader (P::harm1 + k, juce::String (k + 1), { 136 + 51 * k, 82, 43, 62 }, c, Style::comet);
        controls.knob (P::harmEnv1 + k, "env", { 134 + 51 * k, 146, 47, 40 }, c, planet, unipolar);
    }
}

void VespraContent::buildFm()
{
    controls.knob (P::osc2Octave, "Octave", { 14, 218, 60, 64 }, C::azure, planet, bipolar);
    controls.choice (P::fmFix, "FM Fix", { 84, 232, 56, 32 }, C::azure);
    controls.knob (P::fmDepth, "Depth", { 146, 218, 60, 64 }, C::azure, planet, unipolar);
    controls.knob (P::fmDetune, "Tune", { 212, 218, 60, 64 }, C::azure, planet, unipolar);
    controls.knob (P::fmFreq, "Freqs", { 278, 218, 60, 64 }, C::azure, planet, bipolar);
    controls.choice (P::fmType, "Type", { 348, 232, 56, 32 }, C::azure);
    controls.knob (P::fmSweep, "Env > FM", { 410, 218, 60, 64 }, C::azure, planet, unipolar);
    // Violet marks this as a sampler control among the azure ones. The text replaces the tooltip
    // that ChoiceControl takes from the parameter's name.
    controls.choice (P::fmSampleRoute, "Sample", { 478, 232, 62, 32 }, C::violet)
        .setTooltip ("FM Sample: the sample takes the place of the Carrier, Mod 1 (modulating the carrier) or Mod 2 "
                     "(modulating Mod 1), playing at the sampler's pitch settings through the FM envelope");
}

void VespraContent::buildNoiseTones()
{
    controls.knob (P::noiseCutoff, "Filter", { 16, 352, 60, 64 }, C::jade, planet, unipolar);

    const auto levelColour = C::jade.interpolatedWith (C::teal, 0.5f);
    // Tones and levels form one evenly spaced row: the tones start at 92, 168 and 244, and 92 + 3
    // * 76 = 320 is where the levels begin. Each group needs three consecutive parameters.
    for (int k = 0; k < 3; ++k)
        controls.knob (P::res1Pitch + k, "Tone " + juce::String (k + 1), { 92 + 76 * k, 352, 60, 64 }, C::jade, planet, unipolar);
    for (int k = 0; k < 3; ++k)
        controls.knob (P::res1Level + k, "Level " + juce::String (k + 1), { 320 + 76 * k, 352, 60, 64 }, levelColour, planet, unipolar);
}

void VespraContent::buildSamplerControls()
{
    controls.knob (P::smpOctave, "Octave", { 326, 480, 52, 52 }, C::violet, planet, bipolar);
    controls.knob (P::smpTune, "Tune", { 380, 480, 52, 52 }, C::violet, planet, bipolar);
    controls.knob (P::smpRoot, "Root", { 434, 480, 52, 52 }, C::violet, planet, unipolar);
    controls.choice (P::smpNormalise, "Normalise", { 488, 488, 56, 32 }, C::violet)
        .setTooltip ("Sample Normalise: brings the sample to the oscillators' loudness, so its sends balance with theirs");
    // The lower row is packed with gaps of 3 units: 326 + 52 + 3 = 381, then 440 and 493. Widening
    // one choice means shifting those to its right.
    controls.choice (P::smpKeyTrack, "Key Track", { 326, 542, 52, 32 }, C::violet);
    controls.choice (P::smpLoop, "Loop", { 381, 542, 56, 32 }, C::violet);
    controls.choice (P::smpReverse, "Reverse", { 440, 542, 50, 32 }, C::violet);
    controls.choice (P::smpSeq, "Sequencer", { 493, 542, 52, 32 }, C::violet);
}

// The left and right rows are the same layout 54 units apart. The L and R marks beside them are
// drawn by paintFaderLabels at fixed places, also 54 apart, so a move here needs the same move
// there.
void VespraContent::buildEcho()
{
    controls.choice (P::echoLTime, "Left Time", { 822, 624, 78, 32 }, C::gold);
    controls.knob (P::echoLRepeat, "Repeat", { 904, 614, 50, 50 }, C::gold, planet, unipolar);
    controls.knob (P::echoLAmount, "Amount", { 956, 614, 50, 50 }, C::gold, planet, unipolar);
    controls.choice (P::echoRTime, "Right Time", { 822, 678, 78, 32 }, C::gold);
    controls.knob (P::echoRRepeat, "Repeat", { 904, 668, 50, 50 }, C::gold, planet, unipolar);
    controls.knob (P::echoRAmount, "Amount", { 956, 668, 50, 50 }, C::gold, planet, unipolar);
    // Width and the on switch serve both channels, so they stand to the right of the two rows.
    controls.knob (P::echoWidth, "Width", { 1044, 626, 64, 66 }, C::gold.brighter (0.3f), planet, unipolar);
    controls.choice (P::echoOn, "Echo", { 1120, 642, 56, 32 }, C::gold);
}

// Two more sampler choices in a column at x = 768. The first ends at 486 + 32 = 518, which leaves
// 16 units before the second.
void VespraContent::buildPitch()
{
    controls.choice (P::smpKeepLength, "Keep Length", { 768, 486, 80, 32 }, C::violet)
        .setTooltip ("Sample Keep Length: On shifts the pitch without changing the length (each note lasts as long "
                     "as the recording); Off plays it like tape, shorter as it goes higher");
    controls.choice (P::smpFormants, "Formants", { 768, 534, 80, 32 }, C::violet)
        .setTooltip ("Sample Formants (with Keep Length): Keep holds a voice's character as it's pitched; Shift "
                     "moves it with the pitch");
}
