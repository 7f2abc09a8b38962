/*
 * Checks the parameter table, the layout built from it and the texts shown for values. The table
 * is tested by itself first, for unique ids, ranges and choice lists. A small processor then
 * builds a value tree from the layout, and its parameters are compared one by one with the table
 * and with valueText. The remaining tests call valueText directly, with values inside and outside
 * the ranges, and look at rounding, units and signs.
 */
#include "Params.h"
#include "ParamLookup.h"
#include "editor/ParameterHost.h"

#include <gtest/gtest.h>

#include <set>

using VespraTest::paramIndex;

namespace
{
// Choices are one string separated by commas, so "a,b,c" counts as 3. The empty quote set means
// that quotes do not protect a comma.
int countChoices (const char* choices)
{
    return juce::StringArray::fromTokens (choices, ",", "").size();
}

// True when the text shows a zero with a minus sign ("-0", "-0.00"), or "+-".
bool showsBadSign (const juce::String& text)
{
    if (text.contains ("+-"))
        return true;
    // Looks at every minus sign, not only the first, and takes the digits and dots right after it.
    // "-0.00 st" gives "0.00" and is bad; "-0.50 oct" gives "0.50" and passes because of the 5;
    // the note name "C-1" gives "1" and passes too.
    for (int i = text.indexOfChar ('-'); i >= 0; i = text.indexOfChar (i + 1, '-'))
    {
        const auto number = text.substring (i + 1).initialSectionContainingOnly ("0123456789.");
        // The test for emptiness is needed because containsOnly is also true for an empty string,
        // which is what a minus without digits leaves.
        if (number.isNotEmpty() && number.containsOnly ("0."))
            return true;
    }
    return false;
}

// A bare processor that owns a parameter tree built from the layout.
struct TreeHost : EditorTest::ParameterHost
{
    // Building the tree adds the layout's parameters to this processor, which is why getParameters
    // lists them afterwards. The base class is complete by then, as bases are constructed before
    // members.
    juce::AudioProcessorValueTreeState tree{ *this, nullptr, "Test", Vespra::createLayout() };

    juce::AudioParameterFloat& param (const char* id)
    {
        // The id must exist and belong to a float parameter, since the result of the cast is
        // dereferenced directly.
        return *dynamic_cast<juce::AudioParameterFloat*> (tree.getParameter (id));
    }
};
} // namespace

TEST (Params, DefinitionsStartAndEndWhereTheBankAndSamplerDo)
{
    // Fixes both ends of the two groups: the patch's parameters run from 0 to 117 and the
    // sampler's follow from 118 to 137. Inserting or moving one shifts these indices.
    const std::pair<int, const char*> cases[] = { { 0, "osc1Octave" }, { 117, "volume" }, { 118, "smpLeft" }, { 137, "smpFormants" } };
    for (const auto& [index, id] : cases)
        EXPECT_STREQ (Vespra::paramDef (index).id, id);
    for (int i = 0; i < Vespra::numPatchParams; ++i)
        EXPECT_STREQ (Vespra::paramDef (i).id, Vespra::paramDefs[i].id);
}

TEST (Params, TableHoldsItsInvariants)
{
    std::set<std::string> ids;
    int choiceParams = 0;
    for (int i = 0; i < Vespra::numParams; ++i)
    {
        const auto& def = Vespra::paramDef (i);
        SCOPED_TRACE (def.id);
        // insert reports false in second when the id is already in the set.
        EXPECT_TRUE (ids.insert (def.id).second) << "duplicate id";
        EXPECT_LT (def.min, def.max);
        EXPECT_GE (def.defaultValue, def.min);
        EXPECT_LE (def.defaultValue, def.max);

        // A parameter without choices has an empty string here, not a null pointer, so reading the
        // first character is enough.
        const bool hasChoices = *def.choices != 0;
        EXPECT_EQ (hasChoices, def.text == Vespra::TextRule::choice);
        if (!hasChoices)
            continue;
        ++choiceParams;
        EXPECT_EQ (def.min, 0.0f);
        // Values are indices into the list, so three choices give a range of 0 to 2.
        EXPECT_EQ (def.max, (float) (countChoices (def.choices) - 1));
        EXPECT_EQ (def.defaultValue, std::round (def.defaultValue));
    }
    // A fixed count, to be changed together with the table when a choice parameter is added or
    // removed.
    EXPECT_EQ (choiceParams, 25);
}

TEST (Params, LayoutGivesEveryParameterItsRangeStepAndText)
{
    TreeHost host;
    const auto& params = host.getParameters();
    ASSERT_EQ (params.size(), Vespra::numParams);

    for (int i = 0; i < Vespra::numParams; ++i)
    {
        const auto& def = Vespra::paramDef (i);
        SCOPED_TRACE (def.id);
        // The position in the processor has to equal the index in the table, because the same i is
        // used for both.
        auto* param = dynamic_cast<juce::AudioParameterFloat*> (params[i]);
        ASSERT_NE (param, nullptr);
        EXPECT_EQ (param->getParameterID(), def.id);
        EXPECT_EQ (param->getVersionHint(), 1);
        EXPECT_EQ (param->getName (100), def.name);
        EXPECT_EQ (param->range.start, def.min);
        EXPECT_EQ (param->range.end, def.max);
        EXPECT_EQ (param->range.skew, 1.0f);
        // smpRoot is the one parameter without choices that moves in whole steps, being a note
        // number. An interval of 0 means that the range is continuous.
        const bool wholeSteps = *def.choices != 0 || juce::String (def.id) == "smpRoot";
        EXPECT_EQ (param->range.interval, wholeSteps ? 1.0f : 0.0f);
        // Compared with a small tolerance, since the parameter's value may pass through the
        // normalised range from 0 to 1 and back.
        EXPECT_FLOAT_EQ (param->get(), def.defaultValue);
        EXPECT_EQ (param->getCurrentValueAsText(), Vespra::valueText (i, param->get()));
    }
}

TEST (Params, LayoutShowsDefaultsAndStepsAsTheParametersDo)
{
    TreeHost host;
    // clang-format off
    const std::pair<const char*, const char*> defaultTexts[] = {
        { "osc1Octave", "+0 oct" }, { "volume", "-13.0 dB" }, { "noiseCutoff", "2.01 kHz" },
        { "env1A", "452 ms" }, { "env1Vel", "56%" }, { "seq1Divide", "16" }, { "smpRoot", "C4" }
    };
    // clang-format on
    for (const auto& [id, text] : defaultTexts)
        EXPECT_EQ (host.param (id).getCurrentValueAsText(), juce::String (text)) << id;

    auto& root = host.param ("smpRoot");
    // The step of 1 snaps 61.4 to 61 before the text is made, so value and text agree. smpTune
    // below has no step and keeps its fraction.
    root = 61.4f;
    EXPECT_EQ (root.get(), 61.0f);
    EXPECT_EQ (root.getCurrentValueAsText(), "C#4");

    auto& tune = host.param ("smpTune");
    tune = -3.5f;
    EXPECT_FLOAT_EQ (tune.get(), -3.5f);
    EXPECT_EQ (tune.getCurrentValueAsText(), "-3.50 st");
}

TEST (Params, ValueTextsFollowTheirRules)
{
    // The cases pin down two ways of rounding halves. Whole octaves and semitones go away from
    // zero: seq1Step1 at 0.125 is 0.125 * 12 = 1.5 semitones and shows "+2 st". Percentages and
    // choices go to the even neighbour: res1Level at 0.005 is half a percent and shows "0%", and
    // cho1Type at 1.5 picks index 2.
    struct Case
    {
        const char* id;
        float value;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        // choices: the name at the rounded index (halves to even), limited to the list
        { "fmType", 3, "D" }, { "cho1Type", 1.5f, "Lo+" }, { "cho1Type", 0.5f, "Hi" },
        { "seq1Divide", 7, "16" }, { "seq1Divide", 10.4f, "64" }, { "seq1Divide", -1, "1" },
        { "echoLTime", 7, "4 bars" }, { "smpFormants", 0, "Shift" },
        // whole octaves and semitones: halves away from zero, zero always "+0"
        { "osc1Octave", -0.3f, "+0 oct" }, { "osc1Octave", 0.5f, "+1 oct" }, { "osc1Octave", -1.5f, "-2 oct" },
        { "osc1Octave", -0.036508f, "+0 oct" }, { "smpOctave", -0.5f, "-1 oct" }, { "osc2Octave", 3, "+3 oct" },
        { "seq1Step1", 0.5f, "+6 st" }, { "seq1Step1", -1, "-12 st" }, { "fmFreq", 3, "+36 st" },
        { "seq1Step1", -0.02f, "+0 st" }, { "seq1Step1", 0.02f, "+0 st" }, { "seq1Step1", -0.125f, "-2 st" },
        { "seq1Step1", 0.125f, "+2 st" },
        // percentages (roundToInt: exact halves to even)
        { "harm1", 4.30434f, "43%" }, { "osc1Left", 1.86f, "60%" }, { "osc1Left", 3.1f, "100%" },
        { "res1Level", 0.82f, "82%" }, { "res1Level", 0.005f, "0%" }, { "smpEnd", 1, "100%" },
        { "env1Vel", 10, "0%" }, { "env1Vel", 0, "100%" }, { "env1Vel", 5, "50%" }, { "env1Vel", 4.35f, "56%" },
        // times
        { "env1A", -2, "2 ms" }, { "env1A", 4.48f, "452 ms" }, { "env1A", 10, "5.00 s" }, { "smpA", 0, "2 ms" },
        { "cho1Tone", 1, "0 ms" }, { "cho1Tone", 10, "2 ms" },
        { "seq1TimeLen", 8.1f, "810 ms" }, { "seq1TimeLen", 10, "1.00 s" },
        { "seq1Glide", 2, "Off" }, { "seq1Glide", 1.9f, "Off" }, { "seq1Glide", 1.89f, "3 ms" }, { "seq1Glide", -7, "1.48 s" },
        // frequencies
        { "noiseCutoff", 3, "110.0 Hz" }, { "noiseCutoff", 9, "7.04 kHz" }, { "cho1Rate", -10, "0.01 Hz" },
        { "noiseCutoff", 7.1943f, "2.01 kHz" }, { "cho1Rate", -3, "1.72 Hz" },
        // signed and unsigned decimals
        { "syncPitch", -1, "+0.0 st" }, { "syncPitch", 4, "+48.0 st" }, { "syncPitch", 0.211077f, "+2.5 st" },
        { "envSync", 1, "+1.00 oct" }, { "fmSweep", 0.045f, "+0.05 oct" },
        { "fmDetune", 0.016667f, "+20.0 cents" }, { "fmDetune", 0, "+0.0 cents" },
        { "smpTune", -3.5f, "-3.50 st" }, { "smpTune", 12, "+12.00 st" }, { "smpTune", 0, "+0.00 st" },
        { "seq1Amount", 0.1f, "x0.10" }, { "seq3Amount", 2, "x2.00" },
        // general number format
        { "fmDepth", 0.333f, "16.65%" }, { "fmDepth", 2, "100%" }, { "fmDepth", 1.0f / 3.0f, "16.6667%" },
        { "fmDepth", 0, "0%" },
        // decibels, at least -60
        { "volume", 0, "-60.0 dB" }, { "volume", 5, "-6.0 dB" }, { "volume", 2.2902f, "-13.0 dB" },
        { "volume", 1, "-20.0 dB" }, { "volume", 0.375f, "-27.6 dB" },
        // note names
        { "smpRoot", 60, "C4" }, { "smpRoot", 61, "C#4" }, { "smpRoot", 0, "C-1" }, { "smpRoot", 127, "G9" },
        { "smpRoot", 60.5f, "C4" },
        // outside the range: formatted like any other value, signs kept honest
        { "osc1Octave", 5, "+5 oct" }, { "envSync", -0.5f, "-0.50 oct" }, { "fmDetune", -0.001f, "-1.2 cents" },
        { "volume", -1, "-60.0 dB" }, { "env1A", -0.001f, "2 ms" },
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ (Vespra::valueText (paramIndex (c.id), c.value), juce::String (c.text)) << c.id << " " << c.value;
}

TEST (Params, NoValueTextShowsANegativeZeroOrAPlusMinus)
{
    // Small negative values that round to zero at different precisions: -0.49 does so in whole
    // numbers, -0.02 with one decimal and -0.004 with two. Formatting them without care would give
    // "-0", "-0.0" and "-0.00".
    const float values[] = { -0.0f, -1e-7f, -0.001f, -0.004f, -0.02f, -0.3f, -0.49f };
    for (int i = 0; i < Vespra::numParams; ++i)
    {
        const auto& def = Vespra::paramDef (i);
        // Each value is used by itself and as an offset from the minimum, maximum and default,
        // because a text may show zero at a value other than 0. Some of these sums lie below the
        // range, which valueText has to handle as well.
        for (float value : values)
            for (float shown : { value, def.min + value, def.max + value, def.defaultValue })
            {
                const auto text = Vespra::valueText (i, shown);
                EXPECT_FALSE (showsBadSign (text)) << def.id << " " << shown << " gives " << text;
            }
    }
}
