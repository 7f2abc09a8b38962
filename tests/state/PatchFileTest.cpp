/*
 * Exercises saving and loading of patch files through real files in a scratch folder, mostly by
 * driving a processor and looking at its parameters, trim, program name and fade flag. A test
 * typically writes some text to a file, loads it and reads the parameters back, while the refusal
 * tests take a snapshot first and demand an equal one afterwards. Expected file text comes from a
 * second, string-only builder, so the layout is checked independently of the XML code. The fade
 * flag tells something only if it is cleared after setup and program changes and before the load
 * under test.
 */
#include "state/PatchFile.h"
#include "ParamIndex.h"
#include "PluginProcessor.h"
#include "StandInPrograms.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Vespra::paramDef;
namespace PatchFile = Vespra::PatchFile;

using Vespra::ParamIndex::fmType;
using Vespra::ParamIndex::harm1;
using Vespra::ParamIndex::osc1Octave;
using Vespra::ParamIndex::volume;
// Derived from harm1, so it holds only while the two parameters sit next to each other in index
// order.
constexpr int harm2 = harm1 + 1;
// Ends in two CR LF pairs, which puts one blank line between the declaration and the root element.
const char* const header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n";

/** A processor and a scratch folder; compares the processor's whole patch
    state before and after a load. */
struct PatchFileTest : ::testing::Test
{
    // Holds what a load may change, so that one comparison can show that a refused file left no
    // trace.
    struct Snapshot
    {
        std::array<float, Vespra::numParams> values{};
        float trim = 0.0f;
        juce::String name;
        bool fadeRequested = false;

        // Floats are compared exactly, without a tolerance. A NaN in any value would make a
        // snapshot unequal even to itself.
        bool operator== (const Snapshot& o) const
        {
            return values == o.values && trim == o.trim && name == o.name && fadeRequested == o.fadeRequested;
        }
    };

    // The name is that of the current program, so select the program before taking the first
    // snapshot of a pair.
    Snapshot snapshot()
    {
        Snapshot s;
        for (int i = 0; i < Vespra::numParams; ++i)
            s.values[(size_t) i] = processor.params[(size_t) i]->load();
        s.trim = processor.getTrim();
        s.name = processor.getProgramName (processor.getCurrentProgram());
        s.fadeRequested = processor.fadeRequest.load();
        return s;
    }

    // Writes the text without a byte order mark; the null line ending keeps line ends as given, so
    // files built to an exact byte count keep that size. A second call with the same name replaces
    // the earlier file.
    juce::File file (const juce::String& name, const juce::String& text)
    {
        auto f = folder.getFile().getChildFile (name);
        f.replaceWithText (text, false, false, nullptr);
        return f;
    }

    // The file is always called test.vespra, which matters where the program name falls back to
    // the file's name.
    juce::File patch (const juce::String& attributes, const juce::String& tag = "VespraPatch")
    {
        return file ("test.vespra", juce::String (header) + "<" + tag + " " + attributes + "/>\r\n");
    }

    float value (int index) { return processor.params[(size_t) index]->load(); }

    // The folder has to exist before file() can write into it. The fade flag is cleared last, so
    // that a request raised while the programs are set up is not taken for one made by a load.
    void SetUp() override
    {
        ASSERT_TRUE (folder.getFile().createDirectory());
        TestPrograms::ensure (processor, 8);
        processor.fadeRequest.store (false);
    }

    VespraProcessor processor;
    juce::TemporaryFile folder;
};

/** Every parameter at its default, trim 1, named Init. */
PatchFile::Contents defaultPatch()
{
    // The trim is not assigned here and keeps the initial value the struct gives it.
    PatchFile::Contents contents;
    contents.name = "Init";
    for (int i = 0; i < Vespra::numParams; ++i)
        contents.values[(size_t) i] = paramDef (i).defaultValue;
    return contents;
}

/** The file as the format describes it, built without the XML writer:
    attributes on one line until it holds more than 60 characters, then a
    CR LF and 12 spaces, each number in the framework's double form. */
juce::String expectedText (const PatchFile::Contents& contents)
{
    // The name goes in unescaped, so this builder suits only names without XML special characters.
    // The order is fixed: name, trim, then the parameters by index.
    juce::StringArray attributes;
    attributes.add (" name=\"" + contents.name + "\"");
    attributes.add (" trim=\"" + juce::var ((double) contents.trim).toString() + "\"");
    for (int i = 0; i < Vespra::numParams; ++i)
        attributes.add (" " + juce::String (paramDef (i).id) + "=\"" + juce::var ((double) contents.values[(size_t) i]).toString() + "\"");

    juce::String text = juce::String (header) + "<VespraPatch";
    // Counts only the attributes since the last break, neither the tag nor the indentation.
    int lineLength = 0;
    for (const auto& attribute : attributes)
    {
        // Tested before an attribute is added, so a line may run well past 60. For the default
        // patch the name, trim and osc1Octave take 12, 11 and 34 characters; 57 is not over 60, so
        // harm1 still joins the line and brings it to 82, and harm2 starts the next.
        if (lineLength > 60)
        {
            // Twelve is the length of "<VespraPatch". Each attribute brings its own leading space,
            // so continued attributes line up under the first one, in column 14.
            text << "\r\n"
                 << juce::String::repeatedString (" ", 12);
            lineLength = 0;
        }
        text << attribute;
        lineLength += attribute.length();
    }
    return text + "/>\r\n";
}
} // namespace

TEST_F (PatchFileTest, WriteThenReadGivesTheSameValuesNameAndTrim)
{
    // A fixed seed makes every run use the same values.
    juce::Random random (7);
    for (int i = 0; i < Vespra::numParams; ++i)
    {
        const auto& def = paramDef (i);
        const float v = def.min + random.nextFloat() * (def.max - def.min);
        // Parameters with choices take whole numbers; rounding first keeps the load's snapping
        // from changing the value, so the exact comparison below can hold.
        processor.setParameterValue (i, juce::String (def.choices).isEmpty() ? v : std::round (v));
    }
    processor.setTrim (0.3719f);
    processor.changeProgramName (processor.getCurrentProgram(), "Night Bells");
    // Taken before saving, because it serves both as the reference for the other processor and as
    // proof that saving leaves this one alone.
    const auto saved = snapshot();
    const auto target = folder.getFile().getChildFile ("bells.vespra");
    ASSERT_TRUE (processor.savePatchFile (target));

    VespraProcessor other;
    TestPrograms::ensure (other, 8);
    // Any program but the first will do: it shows that the load fills the current program rather
    // than program 0.
    other.setCurrentProgram (5);
    // Cleared after the program change, so the flag found set below must come from the load.
    other.fadeRequest.store (false);
    ASSERT_TRUE (other.loadPatchFile (target));
    for (int i = 0; i < Vespra::numParams; ++i)
        EXPECT_EQ (other.params[(size_t) i]->load(), saved.values[(size_t) i]) << paramDef (i).id;
    EXPECT_EQ (other.getTrim(), 0.3719f);
    EXPECT_EQ (other.getProgramName (5), "Night Bells");
    EXPECT_TRUE (other.fadeRequest.load());
    EXPECT_EQ (snapshot(), saved) << "saving changes nothing";
}

TEST_F (PatchFileTest, DefaultPatchIsWrittenInTheFrameworksTextForm)
{
    const auto contents = defaultPatch();
    const auto target = folder.getFile().getChildFile ("init.vespra");
    ASSERT_TRUE (PatchFile::write (target, contents));

    // Read as raw bytes, so that the line ends are compared too.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (target.loadFileAsData (bytes));
    const auto text = bytes.toString();
    EXPECT_EQ (text, expectedText (contents));

    // The first lines literally: the header, the blank line, the wrap after
    // the line passes 60 characters and the 12-space continuation.
    const auto lines = juce::StringArray::fromTokens (text, "\n", "");
    // An assertion rather than an expectation, since the lines below are read by index.
    ASSERT_GT (lines.size(), 4);
    // The split is at the line feed alone, which leaves the carriage return at the end of each
    // line.
    EXPECT_EQ (lines[0], "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r");
    EXPECT_EQ (lines[1], "\r");
    EXPECT_EQ (lines[2], "<VespraPatch name=\"Init\" trim=\"1.0\" osc1Octave=\"-0.03650800138711929\" harm1=\"4.30433988571167\"\r");
    EXPECT_TRUE (lines[3].startsWith ("             harm2=\"0.4104929864406586\"")) << lines[3];
    EXPECT_TRUE (text.contains (" harmEnv7=\"0.300000011920929\""));
    EXPECT_TRUE (text.endsWith ("\"/>\r\n"));

    // The processor writes the same for the same state.
    for (int i = 0; i < Vespra::numParams; ++i)
        processor.setParameterValue (i, contents.values[(size_t) i]);
    processor.setTrim (1.0f);
    processor.changeProgramName (processor.getCurrentProgram(), "Init");
    const auto fromProcessor = folder.getFile().getChildFile ("processor.vespra");
    ASSERT_TRUE (processor.savePatchFile (fromProcessor));
    auto expected = contents;
    // A parameter may not give back the default to its last bit, so the expected text is built
    // from what it now returns.
    for (int i = 0; i < Vespra::numParams; ++i)
        expected.values[(size_t) i] = value (i); // as the parameters hold them
    EXPECT_EQ (fromProcessor.loadFileAsString(), expectedText (expected));
}

TEST_F (PatchFileTest, NumbersTakeTheDoubleFormsOfTheWidenedFloat)
{
    // Each float is widened to double before it is written, which exposes its rounding: 0.3f lies
    // slightly above 0.3 and 1.0e-6f slightly below 1e-6. Whole numbers keep a ".0", and exponents
    // carry no plus sign or leading zero.
    const std::pair<float, const char*> table[]{
        { 0.3f, "0.300000011920929" },
        { 120.0f, "120.0" },
        { 1.0f, "1.0" },
        { 0.0f, "0.0" },
        { -2.0f, "-2.0" },
        { 0.05f, "0.05000000074505806" },
        { 1.0e-6f, "9.999999974752427e-7" },
        { 2.5e6f, "2.5e6" },
    };
    for (const auto& [number, text] : table)
    {
        auto contents = defaultPatch();
        // The trim serves only as a carrier for the number. toXml writes it without limiting, as
        // -2 and 2.5e6 show; the limits of 0.01 and 100 apply on loading.
        contents.trim = number;
        EXPECT_EQ (PatchFile::toXml (contents)->getStringAttribute ("trim"), text);
    }
}

TEST_F (PatchFileTest, EmptyElementGivesDefaultsTrimOneAndTheFileName)
{
    // Program 3 and a trim of 4 differ from the starting state, so the results must come from the
    // load.
    processor.setCurrentProgram (3);
    processor.setTrim (4.0f);
    ASSERT_TRUE (processor.loadPatchFile (patch ("")));
    // The tolerance is a millionth of the parameter's range, as a parameter need not hold its
    // default exactly.
    for (int i = 0; i < Vespra::numParams; ++i)
        EXPECT_NEAR (value (i), paramDef (i).defaultValue, 1.0e-6f * (paramDef (i).max - paramDef (i).min)) << paramDef (i).id;
    EXPECT_EQ (processor.getTrim(), 1.0f);
    EXPECT_EQ (processor.getProgramName (3), "test");
}

TEST_F (PatchFileTest, RootTagCaseIsIgnoredButAttributeNamesMatchExactly)
{
    // The upper-case attribute is an unknown name and is passed over, so osc1Octave stays at its
    // default instead of 1.5.
    ASSERT_TRUE (processor.loadPatchFile (patch ("OSC1OCTAVE=\"1.5\" harm1=\"7.0\"", "vESPRApatch")));
    EXPECT_NEAR (value (osc1Octave), paramDef (osc1Octave).defaultValue, 1.0e-5f);
    EXPECT_FLOAT_EQ (value (harm1), 7.0f);
}

TEST_F (PatchFileTest, ValuesAreLimitedAndSnappedByTheParameters)
{
    // Guards the first row: 2.6 can only snap to 3 if the range reaches that far.
    ASSERT_TRUE (paramDef (fmType).max >= 3.0f);
    struct Case
    {
        const char* attributes;
        int index; // -1: the trim
        float expected;
    };
    // Attributes that are absent go back to their defaults, so no row depends on the one before
    // it. 2.6 rounds to the nearest choice, while -5 and 25 stop at the ends of harm1's range, 0
    // and 10.
    const Case table[]{
        { "fmType=\"2.6\"", fmType, 3.0f },
        { "harm1=\"-5\"", harm1, 0.0f },
        { "harm1=\"25\"", harm1, 10.0f },
        { "harm1=\"warm\"", harm1, 0.0f }, // no number reads as 0
        { "harm1=\"  6.5 dB\"", harm1, 6.5f },
        { "trim=\"0\"", -1, 0.01f },
        { "trim=\"1000\"", -1, 100.0f },
        { "trim=\"0.5\"", -1, 0.5f },
    };
    for (const auto& c : table)
    {
        ASSERT_TRUE (processor.loadPatchFile (patch (c.attributes))) << c.attributes;
        EXPECT_FLOAT_EQ (c.index < 0 ? processor.getTrim() : value (c.index), c.expected) << c.attributes;
    }
}

// The framework's number reader turns "nan" and "inf" into non-finite
// values; none of them may reach a parameter or the trim.
TEST_F (PatchFileTest, NonFiniteValuesCountAsMissing)
{
    // 1e39 is finite as a double but beyond the largest float, about 3.4e38, so it turns infinite
    // only when narrowed. Checking the double alone would let it through.
    ASSERT_TRUE (processor.loadPatchFile (patch ("osc1Octave=\"nan\" harm1=\"inf\" harm2=\"-inf\" volume=\"1e39\" trim=\"NaN\"")));
    for (const int index : { osc1Octave, harm1, harm2, volume })
    {
        EXPECT_TRUE (std::isfinite (value (index)));
        EXPECT_NEAR (value (index), paramDef (index).defaultValue, 1.0e-5f * (paramDef (index).max - paramDef (index).min)) << paramDef (index).id;
    }
    EXPECT_EQ (processor.getTrim(), 1.0f);

    // Infinity counts as missing and gives 1, whereas the finite but too large 1000 is limited to
    // 100.
    ASSERT_TRUE (processor.loadPatchFile (patch ("trim=\"inf\"")));
    EXPECT_EQ (processor.getTrim(), 1.0f);
}

TEST_F (PatchFileTest, EmptyOrBlankNameLeavesTheProgramName)
{
    const auto before = processor.getProgramName (0);
    // A blank name that is present differs from an absent one: it keeps the program's name, while
    // an absent one takes the file's.
    for (const char* name : { "", "   " })
    {
        ASSERT_TRUE (processor.loadPatchFile (patch ("name=\"" + juce::String (name) + "\"")));
        EXPECT_EQ (processor.getProgramName (0), before);
    }
    // Surrounding spaces are removed before the cut to 32 characters; otherwise the two leading
    // ones would use up part of the length.
    ASSERT_TRUE (processor.loadPatchFile (patch ("name=\"  A name longer than thirty-two characters  \"")));
    EXPECT_EQ (processor.getProgramName (0), "A name longer than thirty-two ch");
}

// A file that is refused changes nothing: no parameter, trim, fade or name.
TEST_F (PatchFileTest, RefusedFilesChangeNothing)
{
    // A document type that pulls its entities from another file: the
    // framework's parser would read it and put its text in the name.
    file ("stolen.dtd", "<!ENTITY secret \"stolen text\">");
    const juce::String external = juce::String (header) + "<!DOCTYPE VespraPatch SYSTEM \"stolen.dtd\">\r\n<VespraPatch name=\"&secret;\"/>";
    juce::String laughs = juce::String (header) + "<!DOCTYPE VespraPatch [<!ENTITY a0 \"ha\">";
    // Each entity holds the previous one twice, so a29 would expand to 2^29 copies of "ha", about
    // a billion characters from a file of a few kilobytes.
    for (int i = 1; i < 30; ++i)
        laughs << "<!ENTITY a" << i << " \"&a" << (i - 1) << ";&a" << (i - 1) << ";\">";
    laughs << "]><VespraPatch name=\"&a29;\"/>";

    // The root counts as the first level, hence one fewer inner element than levels asked for.
    const auto deep = [] (int levels)
    {
        return juce::String (header) + "<VespraPatch>" + juce::String::repeatedString ("<a>", levels - 1)
               + juce::String::repeatedString ("</a>", levels - 1) + "</VespraPatch>";
    };
    // Fills a trailing comment until the file has exactly the given size. The text is plain ASCII,
    // so characters and bytes count the same.
    const auto padded = [] (juce::int64 bytes)
    {
        const juce::String start = juce::String (header) + "<VespraPatch harm1=\"2.0\"/><!--", end = "-->";
        return start + juce::String::repeatedString ("x", (int) bytes - start.length() - end.length()) + end;
    };

    // Many rows carry a value such as harm1 at 2.0, so a load that stored values before refusing
    // the file would show up in the snapshot.
    const std::pair<const char*, juce::String> table[]{
        { "empty", "" },
        { "not XML", "just some words" },
        { "another root", juce::String (header) + "<Patch harm1=\"2.0\"/>" },
        { "attribute without a value", juce::String (header) + "<VespraPatch harm1 harm2=\"2.0\"/>" },
        { "stray character", juce::String (header) + "<VespraPatch harm1=\"2.0\" %/>" },
        { "unclosed child", juce::String (header) + "<VespraPatch harm1=\"2.0\"><a></VespraPatch>" },
        { "external DTD", external },
        { "lower-case doctype", juce::String (header) + "<!doctype VespraPatch><VespraPatch harm1=\"2.0\"/>" },
        { "entity expansion", laughs },
        { "deeply nested", deep (PatchFile::maxDepth + 1) },
        { "absurdly deep", deep (100000) },
        { "over 1 MB", padded (PatchFile::maxBytes + 1) },
    };

    processor.setCurrentProgram (2);
    processor.fadeRequest.store (false);
    const auto before = snapshot();
    for (const auto& [what, text] : table)
    {
        EXPECT_FALSE (processor.loadPatchFile (file ("refused.vespra", text))) << what;
        EXPECT_EQ (snapshot(), before) << what;
    }
    EXPECT_FALSE (processor.loadPatchFile (folder.getFile().getChildFile ("missing.vespra")));
    // A folder in place of a file is refused in the same way as a missing one.
    EXPECT_FALSE (processor.loadPatchFile (folder.getFile()));
    EXPECT_EQ (snapshot(), before);

    // The threat is real: the framework's parser alone follows the DTD.
    const auto unguarded = juce::XmlDocument (file ("external.vespra", external)).getDocumentElement();
    ASSERT_NE (unguarded, nullptr);
    EXPECT_EQ (unguarded->getStringAttribute ("name"), "stolen text");

    // Just inside the limits is still a patch file.
    EXPECT_TRUE (processor.loadPatchFile (file ("deep.vespra", deep (PatchFile::maxDepth))));
    EXPECT_TRUE (processor.loadPatchFile (file ("big.vespra", padded (PatchFile::maxBytes))));
    EXPECT_FLOAT_EQ (value (harm1), 2.0f);
}

// Texts on which the framework's parser never returns (text, a processing
// instruction, text) or that it reads only in part.
TEST_F (PatchFileTest, FilesThatHungTheParserOrEndTooEarlyAreRefused)
{
    const auto regressions = juce::File (VESPRA_TEST_DATA).getChildFile ("regressions");
    const auto saved = folder.getFile().getChildFile ("saved.vespra");
    // Saved with volume at 4 and changed to 1.5 before the loads, so that a cut file taken as
    // complete would show as a changed volume.
    processor.setParameterValue (volume, 4.0f);
    ASSERT_TRUE (processor.savePatchFile (saved));
    const auto text = saved.loadFileAsString();
    const auto cut = text.indexOf (" harm2=");
    // indexOf gives -1 when the text is not found, and the cut file would then not be cut where
    // intended.
    ASSERT_GT (cut, 0);

    const juce::File files[]{
        regressions.getChildFile ("patch-processing-instruction-hang.vespra"),
        regressions.getChildFile ("patch-text-around-instruction-hang.vespra"),
        file ("cut.vespra", text.substring (0, cut)), // between two attributes, Volume not reached
        file ("instruction.vespra", juce::String (header) + "<VespraPatch harm1=\"2.0\"/><?x?>"),
        file ("cdata.vespra", juce::String (header) + "<VespraPatch><![CDATA[x]]></VespraPatch>"),
    };

    processor.setParameterValue (volume, 1.5f);
    processor.fadeRequest.store (false);
    const auto before = snapshot();
    for (const auto& f : files)
    {
        // A missing file is refused as well, so without this check a wrong data path would let the
        // test pass for the wrong reason.
        ASSERT_TRUE (f.existsAsFile()) << f.getFileName();
        EXPECT_FALSE (processor.loadPatchFile (f)) << f.getFileName();
        EXPECT_EQ (snapshot(), before) << f.getFileName();
    }
}

// A file as large as the limit allows, all of it one number: read in one pass
// over its digits (a reader that walks the text from its start for each
// character took minutes).
TEST_F (PatchFileTest, AFileThatIsOneLongNumberReadsAsItsValue)
{
    const juce::String start = juce::String (header) + "<VespraPatch harm1=\"2.", end = "1\"/>";
    // As many zeros as bring the file to exactly maxBytes. The closing 1 lies far below a float's
    // precision, so the value is exactly 2.
    const auto digits = (int) PatchFile::maxBytes - start.length() - end.length();
    ASSERT_TRUE (processor.loadPatchFile (file ("long.vespra", start + juce::String::repeatedString ("0", digits) + end)));
    EXPECT_EQ (value (harm1), 2.0f);
}

TEST_F (PatchFileTest, CommentsAreReadPast)
{
    ASSERT_TRUE (processor.loadPatchFile (file ("commented.vespra",
                                                juce::String (header) + "<!-- by hand -->\r\n<VespraPatch harm1=\"2.0\"><!-- x --></VespraPatch>\r\n")));
    EXPECT_FLOAT_EQ (value (harm1), 2.0f);
}

TEST_F (PatchFileTest, SaveToAFolderThatDoesNotExistFails)
{
    // Saving reports failure and does not create the missing folders.
    EXPECT_FALSE (processor.savePatchFile (folder.getFile().getChildFile ("no/such/folder/x.vespra")));
}
