/*
 * Checks how parseBank turns a bank text and a trims text into patches, then holds the shipped
 * factory tables to the same format. The first tests feed small hand-made texts, mostly with a
 * single field of interest, and compare floats exactly. The last two read the real bank through
 * factoryPatches() and the raw resources, so they fail when a table is edited out of format or out
 * of step with the parameter list.
 */
#include "Banks.h"
#include "ParamLookup.h"
#include "Params.h"

#include <VespraAssets.h>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using VespraTest::paramIndex;

namespace
{
// Names only a few columns although the tests fill fields further on: the expected values rest on
// a field's position, not on the header's names.
const juce::String header = "name,osc1Octave,harm1\n";

// A patch line whose field for `id` holds `field`; the fields before it are
// empty and the ones after it are missing.
juce::String lineWithField (const char* id, const juce::String& field)
{
    // The name takes field 0, so parameter k is field k + 1 and needs k + 1 commas before it:
    // index 2 with "3.5" gives "P,,,3.5".
    return "P" + juce::String::repeatedString (",", paramIndex (id) + 1) + field;
}

float valueOf (const Vespra::Patch& patch, const char* id)
{
    return patch.values[(size_t) paramIndex (id)];
}

// Taken from the parameter table, so the expectations follow a changed default.
float defaultOf (const char* id)
{
    return Vespra::paramDef (paramIndex (id)).defaultValue;
}

// Checks from firstIndex to the last patch parameter; a firstIndex of numPatchParams checks
// nothing.
void expectDefaultsFrom (const Vespra::Patch& patch, int firstIndex)
{
    for (int k = firstIndex; k < Vespra::numPatchParams; ++k)
        EXPECT_EQ (patch.values[(size_t) k], Vespra::paramDef (k).defaultValue) << Vespra::paramDef (k).id;
}

juce::String resourceText (const char* name)
{
    int size = 0;
    const char* data = VespraAssets::getNamedResource (name, size);
    // A resource that is not found gives an empty text, which then fails the caller's checks
    // instead of reading through nullptr.
    return data != nullptr ? juce::String::fromUTF8 (data, size) : juce::String();
}
} // namespace

TEST (Banks, ReadsEachFieldAsANumberLimitedToItsRange)
{
    struct Case
    {
        const char* id;
        const char* field;
        float value;
    };
    // clang-format off
    const Case cases[] = {
        { "harm1", "3.5", 3.5f },
        { "harm1", "  3.5", 3.5f },         // leading white space is skipped
        { "harm1", "3.5abc", 3.5f },        // reading stops at the first misfit
        { "harm1", "+2e0", 2.0f },
        { "harm1", "12", 10.0f },           // past the range: limited
        { "osc1Octave", "-5", -2.0f },
        { "osc1Octave", "", 0.0f },         // empty field reads 0, not the default
        { "noiseCutoff", "", 3.0f },        // ... then limited
        { "cho1Tone", "abc", 1.0f },        // no digits: 0, then limited
        { "harm1", "abc", 0.0f },
        { "harm1", "1e300", 10.0f },        // beyond float, limited without overflow
        { "harm1", "-1e300", 0.0f },
        { "harm1", "nan", defaultOf ("harm1") }, // not a number: the default
        { "harm1", "NaN", defaultOf ("harm1") },
        { "harm1", "inf", defaultOf ("harm1") },
        { "osc1Octave", "-inf", defaultOf ("osc1Octave") },
        { "volume", "1e999", defaultOf ("volume") },
        { "volume", "2.2902", 2.2902f },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        // The empty second argument is the trims table, which plays no part here.
        const auto patches = Vespra::parseBank (header + lineWithField (c.id, c.field), {});
        ASSERT_EQ (patches.size(), 1u);
        EXPECT_EQ (valueOf (patches[0], c.id), c.value) << c.id << " '" << c.field << "'";
        // Only the fields after the tested one are missing and so hold defaults. Those before it
        // are empty, which reads as 0 and is then limited, so they are left out.
        expectDefaultsFrom (patches[0], paramIndex (c.id) + 1);
    }
}

TEST (Banks, LineWithOnlyANameHoldsTheDefaults)
{
    const auto patches = Vespra::parseBank (header + " Pad one ", {});
    ASSERT_EQ (patches.size(), 1u);
    EXPECT_EQ (patches[0].name, " Pad one "); // fields are not trimmed
    ASSERT_EQ (patches[0].values.size(), (size_t) Vespra::numPatchParams);
    expectDefaultsFrom (patches[0], 0);
    EXPECT_EQ (patches[0].trim, 1.0f);
}

TEST (Banks, IgnoresFieldsPastTheLast)
{
    auto line = juce::String ("Full");
    // Every parameter gets its minimum, so the last value would show whether a surplus field had
    // overwritten it or shifted the row.
    for (int k = 0; k < Vespra::numPatchParams; ++k)
        line << "," << juce::String (Vespra::paramDef (k).min);
    line << ",5,6,7";
    const auto patches = Vespra::parseBank (header + line, {});
    ASSERT_EQ (patches.size(), 1u);
    EXPECT_EQ (patches[0].values.size(), (size_t) Vespra::numPatchParams);
    EXPECT_EQ (patches[0].values.back(), Vespra::paramDef (Vespra::numPatchParams - 1).min);
}

TEST (Banks, SplitsLinesAtAnyLineEndAndSkipsBlankLines)
{
    struct Case
    {
        const char* description;
        juce::String bank;
    };
    const Case cases[] = {
        { "LF", "h\nA\nB\nC" },
        { "LF at the end", "h\nA\nB\nC\n" },
        { "CR LF", "h\r\nA\r\nB\r\nC\r\n" },
        { "lone CR", "h\rA\rB\rC\r" },
        { "mixed", "h\r\nA\rB\nC" },
        { "blank lines anywhere", "\n  \nh\n\nA\n\t\nB\r\n\r\n \rC\n\n" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        // The trims text stays the same for all cases. Blank lines in the bank must not use up a
        // trim, so A, B and C get the first, second and third in every case.
        const auto patches = Vespra::parseBank (c.bank, "0.1\n0.2\n0.3");
        ASSERT_EQ (patches.size(), 3u);
        const std::pair<const char*, float> expected[] = { { "A", 0.1f }, { "B", 0.2f }, { "C", 0.3f } };
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ (patches[i].name, juce::String (expected[i].first));
            EXPECT_EQ (patches[i].trim, expected[i].second);
        }
    }
}

TEST (Banks, HeaderAloneOrNothingGivesNoPatches)
{
    // The trims are filled in on purpose: they must not create patches by themselves.
    for (const char* bank : { "", "\n\n", "name,osc1Octave", "  \r\nname,osc1Octave\r\n\r\n" })
        EXPECT_TRUE (Vespra::parseBank (bank, "1\n2").empty()) << bank;
}

TEST (Banks, TakesTrimsByLineNumberWithBlankLinesCounted)
{
    struct Case
    {
        const char* description;
        const char* trims;
        std::vector<float> expected;
    };
    // Trims count every line, blank or not: in "0.5, blank, 2" the blank second line gives B the
    // default 1.0 and C takes 2 from the third.
    const Case cases[] = {
        { "one per line", "0.5\r\n2\r\n42.591\r\n", { 0.5f, 2.0f, 42.591f } },
        { "blank line shifts", "0.5\r\n\r\n2\r\n", { 0.5f, 1.0f, 2.0f } },
        { "missing lines", "0.5", { 0.5f, 1.0f, 1.0f } },
        { "no trims table", "", { 1.0f, 1.0f, 1.0f } },
        { "not limited", "-3\n100\n0", { -3.0f, 100.0f, 0.0f } },
        { "not a number reads 0", "abc\n 7\n1.5x", { 0.0f, 7.0f, 1.5f } },
        { "not finite", "nan\ninf\n1e300", { 1.0f, 1.0f, 1.0f } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        // The blank line between A and B counts for nothing here: B is the second patch and takes
        // the second trim.
        const auto patches = Vespra::parseBank (header + "A\n\nB\nC\n", c.trims);
        ASSERT_EQ (patches.size(), c.expected.size());
        for (size_t i = 0; i < patches.size(); ++i)
            EXPECT_EQ (patches[i].trim, c.expected[i]) << i;
    }
}

TEST (Banks, FirstFactoryPatchHoldsExactlyTheDefaults)
{
    const auto& bank = Vespra::factoryPatches();
    ASSERT_FALSE (bank.empty());
    EXPECT_EQ (bank[0].name, "First Light");
    EXPECT_EQ (bank[0].trim, 0.836f);
    expectDefaultsFrom (bank[0], 0);
}

TEST (Banks, ShippedTablesKeepTheirFormat)
{
    const auto table = resourceText ("factory_csv");
    // The final line feed is asserted first because the split below drops exactly one character.
    // Left in, it would add an empty line and upset the count.
    ASSERT_TRUE (table.endsWithChar ('\n'));
    EXPECT_FALSE (table.containsChar ('\r'));
    auto lines = juce::StringArray::fromLines (table.dropLastCharacters (1));

    // Builds the header the table must have: "name", then the parameter ids in index order. Moving
    // or adding a patch parameter therefore requires the same change in the table.
    juce::StringArray ids{ "name" };
    for (int k = 0; k < Vespra::numPatchParams; ++k)
        ids.add (Vespra::paramDef (k).id);
    EXPECT_EQ (lines[0], ids.joinIntoString (","));
    lines.remove (0);

    const auto& bank = Vespra::factoryPatches();
    ASSERT_EQ (bank.size(), 128u);
    // Equal counts also rule out blank lines in the table, since those give no patch.
    ASSERT_EQ ((size_t) lines.size(), bank.size());
    std::set<juce::String> names;
    for (int p = 0; p < lines.size(); ++p)
    {
        const auto fields = juce::StringArray::fromTokens (lines[p], ",", "");
        const auto& name = fields[0];
        SCOPED_TRACE (name);
        EXPECT_EQ (fields.size(), Vespra::numPatchParams + 1);
        // insert reports false in second when the name is already in the set.
        EXPECT_TRUE (names.insert (name).second) << "duplicate name";
        // Names are 1 to 21 characters with no white space at either end; the parser does not
        // trim, so the table must be tidy itself.
        EXPECT_TRUE (name.length() >= 1 && name.length() <= 21 && name == name.trim());
        for (int k = 0; k < Vespra::numPatchParams; ++k)
        {
            const auto& def = Vespra::paramDef (k);
            // Within range as the float the parameter holds: "3.1" is the top of 0..3.1f.
            const float value = (float) fields[k + 1].getDoubleValue();
            EXPECT_TRUE (value >= def.min && value <= def.max) << def.id;
            // A parameter with a non-empty choices text holds a choice, so its value must be a
            // whole number.
            if (*def.choices != 0)
            {
                EXPECT_EQ (value, std::round (value)) << def.id;
            }
        }
    }

    // Splitting at the line feed alone leaves the carriage return on each token, so that the loop
    // can check it.
    const auto trims = juce::StringArray::fromTokens (resourceText ("trims_factory_txt"), "\n", "");
    ASSERT_EQ ((size_t) trims.size(), bank.size() + 1); // the last line end leaves an empty token
    for (int p = 0; p < (int) bank.size(); ++p)
    {
        EXPECT_TRUE (trims[p].endsWithChar ('\r')) << p;
        // For "0.836" and its CR, the part after the point is "836" and CR, 4 characters. A line
        // without a point gives an empty part and fails.
        EXPECT_EQ (trims[p].fromFirstOccurrenceOf (".", false, false).length(), 4) << "three decimals and CR";
        // parseBank keeps zero and negative trims as they stand, so the shipped values are checked
        // here.
        EXPECT_TRUE (bank[(size_t) p].trim > 0.0f && std::isfinite (bank[(size_t) p].trim)) << p;
    }
    EXPECT_TRUE (trims[trims.size() - 1].isEmpty()) << "the last line ends with CR LF";
}
