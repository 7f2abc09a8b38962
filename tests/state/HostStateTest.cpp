// The state block's document, and what a restore makes of its values.

#include "state/HostState.h"

#include "HostStateFixture.h"

#include <set>

using namespace VespraTest;

namespace
{
using Vespra::SampleData;

/** What a restore may change, to tell whether a block was refused. */
struct Snapshot
{
    // The initialisers run in the order the members are declared, whatever order is written here:
    // name reads the member program, so program must stay declared above it.
    explicit Snapshot (VespraProcessor& p)
        : program (p.getCurrentProgram()), trim (p.getTrim()), name (p.getProgramName (program)), sample (p.currentSample().get())
    {
        for (int i = 0; i < Vespra::numParams; ++i)
            values.push_back (p.params[(size_t) i]->load());
    }

    // Floats are compared exactly: a refused block must leave the very same values, not close
    // ones. The sample is compared by identity, so a reload of equal audio into a new object
    // counts as a change.
    bool operator== (const Snapshot& o) const
    {
        return values == o.values && program == o.program && trim == o.trim && name == o.name && sample == o.sample;
    }

    std::vector<float> values;
    int program;
    float trim;
    juce::String name;
    // Kept for comparing addresses; it does not own the sample or keep it alive.
    const SampleData* sample;
};

// Finds the first child with this id, whatever its tag, so an element appended later with the same
// id does not hide the original. Gives null when no child has the id; the callers use the result
// unchecked, so the id must be in the block.
juce::XmlElement* paramElement (juce::XmlElement& root, const char* id)
{
    return root.getChildByAttribute ("id", id);
}
} // namespace

TEST_F (HostStateTest, BlockIsTheFrameworksFramingOfOneLineOfXml)
{
    const auto* bytes = static_cast<const char*> (block.getData());
    // Nine bytes are framing: four of marker, four of length and one closing zero. This has to
    // hold before the reads below, which would otherwise leave the block.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (std::string (bytes, 4), "VC2!");
    // The length field counts the text alone, without the eight bytes before it or the zero after
    // it.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const std::string text (bytes + 8, block.getSize() - 9);
    EXPECT_EQ (text.find ('\n'), std::string::npos);
    // Searching backwards from position 0 can match at the start only, so this is a prefix test.
    // The prefix stops at the opening quote of trim, whose digits are checked below.
    EXPECT_EQ (text.rfind ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Vespra program=\"" + std::to_string (savedProgram) + "\" programName=\"Saved Pad\" trim=\"", 0), 0u) << text.substr (0, 200);

    const auto root = documentOf (block);
    ASSERT_EQ (root->getNumAttributes(), 3);
    EXPECT_EQ (root->getStringAttribute ("trim"), juce::var ((double) 3.5f).toString()) << "full double precision";

    // Every parameter once, in the parameter tree's own order.
    const auto fresh = makeProcessor();
    const auto& treeOrder = fresh->apvts.state;
    ASSERT_EQ (treeOrder.getNumChildren(), Vespra::numParams);
    // One child more than the parameters: the Sample element, which comes last.
    ASSERT_EQ (root->getNumChildElements(), Vespra::numParams + 1);
    std::set<juce::String> ids;
    for (int i = 0; i < Vespra::numParams; ++i)
    {
        const auto* param = root->getChildElement (i);
        EXPECT_EQ (param->getTagName(), "PARAM");
        EXPECT_EQ (param->getAttributeName (0), "id");
        EXPECT_EQ (param->getAttributeName (1), "value");
        EXPECT_EQ (param->getStringAttribute ("id"), treeOrder.getChild (i)["id"].toString());
        ids.insert (param->getStringAttribute ("id"));
    }
    // The set drops repeats, so a full count means that no id was written twice.
    EXPECT_EQ (ids.size(), (size_t) Vespra::numParams);

    const auto* sample = root->getChildElement (Vespra::numParams);
    EXPECT_EQ (sample->getTagName(), "Sample");
    ASSERT_EQ (sample->getNumAttributes(), 3);
    EXPECT_EQ (sample->getAttributeName (0), "name");
    EXPECT_EQ (sample->getAttributeName (1), "path");
    EXPECT_EQ (sample->getAttributeName (2), "flac");
    // JUCE's own base64 text for a memory block is the byte count, a dot, then the encoded data.
    EXPECT_TRUE (sample->getStringAttribute ("flac").containsChar ('.'));
}

TEST_F (HostStateTest, ProgramTrimAndNameAreClampedOrFallBack)
{
    struct Case
    {
        const char* attribute;
        const char* text; // nullptr: the attribute is removed
        int program; // before limiting to the bank: 128 programs make 500 the last, 127
        float trim;
    };
    const int saved = savedProgram;
    // A number out of range goes to the nearer end, while text that gives no finite number falls
    // back: program to 0, trim to 1. So a trim of -inf gives 1, not the lower end 0.01, and 1e999
    // gives program 0 although a long row of digits gives the last program. Fractions are cut off:
    // 12.9 becomes 12.
    const Case cases[] = {
        { "program", "500", 500, 3.5f },
        { "program", "-3", 0, 3.5f },
        { "program", nullptr, 0, 3.5f },
        { "program", "nan", 0, 3.5f },
        { "program", "inf", 0, 3.5f },
        { "program", "1e999", 0, 3.5f },
        { "program", "12.9", 12, 3.5f },
        { "program", "99999999999999999999", 500, 3.5f },
        { "trim", "0", saved, 0.01f },
        { "trim", "1000", saved, 100.0f },
        { "trim", nullptr, saved, 1.0f },
        { "trim", "nan", saved, 1.0f },
        { "trim", "-inf", saved, 1.0f },
        { "trim", "0.25", saved, 0.25f },
    };

    for (const auto& c : cases)
    {
        // Each edit starts from the block saved in SetUp, so the cases do not add up there. The
        // target does carry over: the missing trim must bring it back from the 100 left by the
        // case before.
        restoreEdited ([&] (juce::XmlElement& root)
                       {
            if (c.text == nullptr)
                root.removeAttribute (c.attribute);
            else
                root.setAttribute (c.attribute, c.text); });
        // With 128 programs 500 is expected as 127 and 12 stays 12; in a bank of one program every
        // expectation becomes 0.
        EXPECT_EQ (target->getCurrentProgram(), std::min (c.program, lastProgram)) << c.attribute << "=" << (c.text ? c.text : "missing");
        EXPECT_EQ (target->getTrim(), c.trim) << c.attribute << "=" << (c.text ? c.text : "missing");
    }
}

TEST_F (HostStateTest, AnEmptyProgramNameKeepsTheNameAndAnyOtherIsStoredWhole)
{
    // Read before any restore, since the restores below rename this program in the target.
    const auto factoryName = target->getProgramName (savedProgram);
    const juce::String longName = "A name of forty characters is kept whole";
    // The last letter is two UTF-8 bytes, hence the explicit pointer type. Outer spaces, the line
    // break and the markup characters must all survive XML escaping.
    const juce::String tricky = juce::CharPointer_UTF8 ("  <Pad> & \"quotes\"\n\xc3\xa9 ");

    // The empty name goes first, while the target still has its factory name to keep.
    const std::pair<juce::String, juce::String> cases[] = {
        { "", factoryName }, { longName, longName }, { tricky, tricky }
    };

    for (const auto& [saved, expected] : cases)
    {
        // A lambda in C++17 cannot capture a structured binding by name, so the binding gets a new
        // name in the capture.
        restoreEdited ([&name = saved] (juce::XmlElement& root)
                       { root.setAttribute ("programName", name); });
        EXPECT_EQ (target->getProgramName (savedProgram), expected);
    }
    EXPECT_EQ (longName.length(), 40);
}

TEST_F (HostStateTest, TheRootTagIsComparedIgnoringCase)
{
    restoreEdited ([] (juce::XmlElement& root)
                   { root.setTagName ("vespra"); });
    EXPECT_EQ (valueOf (*target, "harm3"), 7.25f);

    // A fresh instance, because the target already holds the saved values. The tag tried on it
    // begins with the right name, so matching a prefix would not be enough to refuse it.
    auto other = makeProcessor();
    const Snapshot before (*other);
    restore (*other, edited (block, [] (juce::XmlElement& root)
                             { root.setTagName ("VespraPatch"); }));
    EXPECT_TRUE (Snapshot (*other) == before);
}

TEST_F (HostStateTest, UnusableValuesInAReadableBlockAreRepaired)
{
    const float harm1Default = Vespra::paramDef (paramIndex ("harm1")).defaultValue;
    const float volumeDefault = Vespra::paramDef (paramIndex ("volume")).defaultValue;

    struct Case
    {
        const char* what;
        std::function<void (juce::XmlElement&)> edit;
        std::function<void()> check;
    };
    // Where the repair leads depends on the damage: a value that is missing or not finite gives
    // the default, one too large gives the end of the range (1e30 becomes 127), and text without
    // digits reads as 0, not as the default.
    const Case cases[] = {
        { "nan value", [] (auto& root)
          { paramElement (root, "volume")->setAttribute ("value", "nan"); },
          [&]
          { EXPECT_EQ (valueOf (*target, "volume"), volumeDefault); } },
        { "infinite value", [] (auto& root)
          { paramElement (root, "volume")->setAttribute ("value", "-inf"); },
          [&]
          { EXPECT_EQ (valueOf (*target, "volume"), volumeDefault); } },
        { "value past the range", [] (auto& root)
          { paramElement (root, "smpRoot")->setAttribute ("value", "1e30"); },
          [&]
          { EXPECT_EQ (valueOf (*target, "smpRoot"), 127.0f); } },
        { "value without digits", [] (auto& root)
          { paramElement (root, "smpRoot")->setAttribute ("value", "abc"); },
          [&]
          { EXPECT_EQ (valueOf (*target, "smpRoot"), 0.0f); } },
        { "missing PARAM", [] (auto& root)
          { root.removeChildElement (paramElement (root, "harm1"), true); },
          [&]
          { EXPECT_EQ (valueOf (*target, "harm1"), harm1Default); } },
        { "PARAM without value", [] (auto& root)
          { paramElement (root, "harm1")->removeAttribute ("value"); },
          [&]
          { EXPECT_EQ (valueOf (*target, "harm1"), harm1Default); } },
        { "second PARAM for an id", [] (auto& root)
          {
              // The root takes ownership of the copy when it is added. Its value 1 differs from
              // the saved 7.25, which shows that the first PARAM for an id wins.
              auto* copy = new juce::XmlElement (*paramElement (root, "harm3"));
              copy->setAttribute ("value", 1.0);
              root.addChildElement (copy); },
          [&]
          { EXPECT_EQ (valueOf (*target, "harm3"), 7.25f); } },
        { "another element claiming a parameter's id", [] (auto& root)
          {
              // Id and value alone do not make a parameter: the tag must be PARAM too.
              auto* impostor = root.createNewChildElement ("Sample");
              impostor->setAttribute ("id", "harm3");
              impostor->setAttribute ("value", 1.0); },
          [&]
          { EXPECT_EQ (valueOf (*target, "harm3"), 7.25f); } },
        { "negative base64 count in a base64: attribute", [] (auto& root)
          {
              // JUCE reads an attribute with this prefix into a tree as binary data under the rest
              // of its name, so base64:value could take the place of value.
              root.setAttribute ("base64:x", "-5.AAAA");
              paramElement (root, "harm3")->setAttribute ("base64:value", "-1.A"); },
          [&]
          { EXPECT_EQ (valueOf (*target, "harm3"), 7.25f); } },
        { "huge base64 count in flac", [] (auto& root)
          { root.getChildByName ("Sample")->setAttribute ("flac", "2147483647.AAAA"); },
          [&]
          { EXPECT_EQ (target->currentSample(), nullptr); } },
        { "flac that is no FLAC stream", [] (auto& root)
          {
              // The base64 here is well formed and decodes to 16 bytes, so it is the FLAC reader
              // that must refuse them. The saved path names a file that was not written, so there
              // is no fallback and the sample ends up null.
              const juce::MemoryBlock noise ("RIFF....WAVEfmt ", 16);
              root.getChildByName ("Sample")->setAttribute ("flac", noise.toBase64Encoding()); },
          [&]
          { EXPECT_EQ (target->currentSample(), nullptr); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // Away from their defaults first: the framework alone would keep these.
        target->setParameterValue (paramIndex ("harm1"), harm1Default + 1.0f);
        target->setParameterValue (paramIndex ("volume"), volumeDefault + 1.0f);
        restoreEdited (c.edit);
        c.check();
        expectSound (*target);
    }
}

TEST_F (HostStateTest, OnlyParametersReachTheInstalledTreeAndTheFirstSampleCounts)
{
    restoreEdited ([] (juce::XmlElement& root)
                   {
        root.setAttribute ("unknown", "1");
        // A PARAM one level down must not be taken for a parameter, though its id is a real one.
        root.createNewChildElement ("Unknown")->createNewChildElement ("PARAM")->setAttribute ("id", "harm3");
        paramElement (root, "harm2")->setAttribute ("extra", "x");
        auto* second = new juce::XmlElement (*root.getChildByName ("Sample"));
        second->setAttribute ("name", "second");
        root.addChildElement (second); });

    ASSERT_NE (target->currentSample(), nullptr);
    EXPECT_EQ (target->currentSample()->name, "Saved sine");

    const auto& tree = target->apvts.state;
    EXPECT_EQ (tree.getType().toString(), "Vespra");
    // The root's program, programName and trim belong to the processor and must not stay behind as
    // tree properties, nor must the unknown attribute.
    EXPECT_EQ (tree.getNumProperties(), 0);
    ASSERT_EQ (tree.getNumChildren(), Vespra::numParams);
    for (const auto& child : tree)
    {
        EXPECT_EQ (child.getType().toString(), "PARAM");
        // These are id and value; the extra attribute given to harm2 would make a third.
        EXPECT_EQ (child.getNumProperties(), 2);
        EXPECT_EQ (child.getNumChildren(), 0);
    }

    // A state saved now is built afresh: one Sample, no trace of the rest.
    const auto again = documentOf (savedState (*target));
    EXPECT_EQ (again->getNumAttributes(), 3);
    EXPECT_EQ (again->getNumChildElements(), Vespra::numParams + 1);
}

TEST_F (HostStateTest, UnreadableBlocksChangeNothing)
{
    // A good state goes in first, so that a bad block resetting the target to its defaults would
    // show as a change too.
    restore (*target, block);
    const Snapshot before (*target);

    std::string deep;
    // Opens 300000 elements and closes none, about 2.4 million characters: a parser that calls
    // itself for each level would run out of stack.
    for (int i = 0; i < 300000; ++i)
        deep += "<Vespra>";

    // In the first block b stands for eight times a, or 80 characters, and each further level
    // would multiply that again; it is refused although its XML is complete. The last block is the
    // marker alone, too short to hold a length.
    const juce::MemoryBlock cases[] = {
        framed ("<!DOCTYPE v [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]><Vespra programName=\"&b;\"/>"),
        framed (deep),
        framed ("<Vespra program=\"3\" programName=\"&#x"),
        framed ("<Vespra program=\"3\">", 1000),
        juce::MemoryBlock ("VC2!", 4),
    };

    // The target is not reset between cases: one snapshot serves for all, as each block must leave
    // it as it was.
    for (const auto& bad : cases)
    {
        restore (*target, bad);
        EXPECT_TRUE (Snapshot (*target) == before);
    }
    expectSound (*target);
}
