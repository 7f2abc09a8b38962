/*
 * Checks how a processor's state travels to a host and back: what the saved block looks like, what
 * a restore brings back, and what happens when the block has been altered or cannot be read. The
 * fixture fills a source processor, saves it once as block, and keeps a second processor, target,
 * to restore into. Tests either restore that block as it is or send it through its XML document,
 * change an element or attribute there, and frame it again. Results are read from the target's
 * parameters, program, trim and sample. Where a block has to be refused, a Snapshot taken before
 * the restore is compared with one taken after it.
 */
#include "HostState.h"

#include "ParamLookup.h"
#include "RenderHelpers.h"
#include "ScratchFolder.h"
#include "StateBlocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fcntl.h>
#include <functional>
#include <future>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using namespace VespraTest;
using Vespra::SampleData;

// The largest error a 24-bit FLAC copy may add: half a step of 2^-23, and some.
constexpr float flacTolerance = 1.0f / 8388608.0f;

// Reads the parameter's current plain value. paramIndex throws for an unknown id, so a misspelt
// one ends the test instead of indexing params with -1.
float valueOf (VespraProcessor& processor, const char* id)
{
    return processor.params[(size_t) paramIndex (id)]->load();
}

/** What a restore may change, to tell whether a block was refused. */
struct Snapshot
{
    explicit Snapshot (VespraProcessor& p)
        : program (p.getCurrentProgram()), trim (p.getTrim()), name (p.getProgramName (program)), sample (p.currentSample().get())
    {
        for (int i = 0; i < Vespra::numParams; ++i)
            values.push_back (p.params[(size_t) i]->load());
    }

    // Floats are compared exactly and the sample by address. A restore that put an equal copy of
    // the sample in place would therefore count as a change, which is what a refused block must
    // not cause.
    bool operator== (const Snapshot& o) const
    {
        return values == o.values && program == o.program && trim == o.trim && name == o.name && sample == o.sample;
    }

    std::vector<float> values;
    // Must stay declared before name: members are initialised in declaration order, and the
    // constructor looks the name up with program.
    int program;
    float trim;
    juce::String name;
    const SampleData* sample;
};

/** A saved block changed through its document. */
juce::MemoryBlock edited (const juce::MemoryBlock& block, const std::function<void (juce::XmlElement&)>& edit)
{
    // The block is parsed into a document of its own, changed there and framed again. The caller's
    // block stays as it was, so one saved block can serve many edits.
    auto document = documentOf (block);
    edit (*document);
    return blockOf (*document);
}

// Finds the first child whose id attribute matches, whatever its tag, and gives null when there is
// none. The edits below dereference the result at once, so they may only name ids that the block
// holds.
juce::XmlElement* paramElement (juce::XmlElement& root, const char* id)
{
    return root.getChildByAttribute ("id", id);
}

/** Every parameter finite and within its range, trim and program within theirs,
    and a block with a note renders finite output. */
void expectSound (VespraProcessor& processor)
{
    for (int i = 0; i < Vespra::numParams; ++i)
    {
        const auto& def = Vespra::paramDef (i);
        const auto value = processor.params[(size_t) i]->load();
        EXPECT_TRUE (std::isfinite (value) && value >= def.min && value <= def.max) << def.id << " " << value;
    }
    EXPECT_TRUE (processor.getTrim() >= 0.01f && processor.getTrim() <= 100.0f);
    EXPECT_TRUE (juce::isPositiveAndBelow (processor.getCurrentProgram(), processor.getNumPrograms()));

    // Middle C at full velocity on the first sample, so that the restored parameters and sample
    // take part in the 2048 samples rendered and a bad value can show up in the output.
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    const auto out = render (processor, midi, 2048);
    // ASSERT leaves only this helper, at the first bad sample. With EXPECT a single NaN that
    // spreads could report thousands of failures.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (out.getSample (ch, i)));
}

/** A source processor with everything a state carries set away from its
    defaults, and a prepared target to restore into. */
class HostStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The program is selected before the single values and the trim, so that those later calls
        // have the last word. The block is saved at the very end and holds all of them.
        source->setCurrentProgram (savedProgram);
        source->changeProgramName (savedProgram, "Saved Pad");
        source->setParameterValue (paramIndex ("harm3"), 7.25f);
        source->setParameterValue (paramIndex ("fmType"), 4.0f);
        source->setParameterValue (paramIndex ("volume"), 3.5f);
        source->setParameterValue (paramIndex ("smpRoot"), 72.0f);
        source->setParameterValue (paramIndex ("smpLoop"), 2.0f);
        source->setTrim (3.5f);

        auto sample = sineSample (24000);
        sample->name = "Saved sine";
        // No file of this name is written by the fixture. A restore that yields the sample must
        // have taken it from the FLAC copy, and one without a usable copy has nothing to fall back
        // on.
        sample->path = scratch.folder.getChildFile ("gone.wav").getFullPathName();
        source->setSample (sample);

        block = savedState (*source);
    }

    /** Block -> document -> edit -> block -> restored into target. */
    void restoreEdited (const std::function<void (juce::XmlElement&)>& edit)
    {
        // Every edit starts from the untouched block, so edits do not add up from case to case.
        // The target does keep what the previous restore left in it.
        restore (*target, edited (block, edit));
    }

    // Declared first and so destroyed last, after the processors whose samples carry paths into
    // this folder.
    ScratchFolder scratch;
    std::unique_ptr<VespraProcessor> source = makeProcessor();
    std::unique_ptr<VespraProcessor> target = makeProcessor();
    // Initialised from source, so it has to stay below it, and savedProgram below this one in
    // turn. With 128 programs lastProgram is 127 and savedProgram is 5; with a single program both
    // are 0.
    const int lastProgram = source->getNumPrograms() - 1;
    const int savedProgram = std::min (5, lastProgram); // not 0 once the bank has programs
    juce::MemoryBlock block;
};
} // namespace

TEST_F (HostStateTest, BlockIsTheFrameworksFramingOfOneLineOfXml)
{
    const auto* bytes = static_cast<const char*> (block.getData());
    // Nine bytes are the frame: four of magic, four of length and one closing zero. The assertion
    // also keeps the subtractions below from wrapping around, as the size is unsigned.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (std::string (bytes, 4), "VC2!");
    // The length counts the text alone, without header or closing zero: a block of 1009 bytes
    // states 1000.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const std::string text (bytes + 8, block.getSize() - 9);
    EXPECT_EQ (text.find ('\n'), std::string::npos);
    // rfind with position 0 can match only at the very start, which makes this a test for a
    // prefix. The attributes must therefore come in the order program, programName, trim.
    EXPECT_EQ (text.rfind ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Vespra program=\"" + std::to_string (savedProgram) + "\" programName=\"Saved Pad\" trim=\"", 0), 0u) << text.substr (0, 200);

    const auto root = documentOf (block);
    ASSERT_EQ (root->getNumAttributes(), 3);
    EXPECT_EQ (root->getStringAttribute ("trim"), juce::var ((double) 3.5f).toString()) << "full double precision";

    // Every parameter once, in the parameter tree's own order.
    const auto fresh = makeProcessor();
    // The expected order is read from the tree of an untouched processor and not from paramDef,
    // because the two orders need not agree.
    const auto& treeOrder = fresh->apvts.state;
    ASSERT_EQ (treeOrder.getNumChildren(), Vespra::numParams);
    // One element more than there are parameters: the Sample, which comes last.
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
    // A set drops duplicates, so it reaches the full count only if no id came twice.
    EXPECT_EQ (ids.size(), (size_t) Vespra::numParams);

    const auto* sample = root->getChildElement (Vespra::numParams);
    EXPECT_EQ (sample->getTagName(), "Sample");
    ASSERT_EQ (sample->getNumAttributes(), 3);
    EXPECT_EQ (sample->getAttributeName (0), "name");
    EXPECT_EQ (sample->getAttributeName (1), "path");
    EXPECT_EQ (sample->getAttributeName (2), "flac");
    // JUCE's base64 text is the byte count, a dot and then the characters. The damaged copies in
    // later tests alter one part or the other.
    EXPECT_TRUE (sample->getStringAttribute ("flac").containsChar ('.'));
}

TEST_F (HostStateTest, RoundTripBringsBackParametersProgramNameTrimAndSample)
{
    restore (*target, block);

    // Exact equality on purpose: the decimal text in the document has to give back the very same
    // float.
    for (int i = 0; i < Vespra::numParams; ++i)
        EXPECT_EQ (target->params[(size_t) i]->load(), source->params[(size_t) i]->load()) << Vespra::paramDef (i).id;

    EXPECT_EQ (target->getCurrentProgram(), savedProgram);
    EXPECT_EQ (target->getProgramName (savedProgram), "Saved Pad");
    // Program 4 was renamed in neither processor, so this shows that the block's name went to the
    // saved program alone.
    EXPECT_EQ (target->getProgramName (4), source->getProgramName (4));
    EXPECT_EQ (target->getTrim(), 3.5f);

    const auto original = source->currentSample();
    const auto restored = target->currentSample();
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->name, "Saved sine");
    EXPECT_EQ (restored->path, original->path);
    EXPECT_EQ (restored->sampleRate, 48000.0);
    ASSERT_EQ (restored->buffer.getNumChannels(), 2);
    ASSERT_EQ (restored->buffer.getNumSamples(), 24000);

    // The largest deviation is collected first, so a failure prints one number and not up to 48000
    // of them.
    float worst = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 24000; ++i)
            worst = std::max (worst, std::abs (restored->buffer.getSample (ch, i) - original->buffer.getSample (ch, i)));
    EXPECT_LE (worst, flacTolerance);
}

// Hosts save and restore a project again and again: after its first trip
// through 24-bit FLAC a sample must come back unchanged every time, loud
// values (above half scale) included.
TEST_F (HostStateTest, ASampleComesBackUnchangedFromEverySaveAfterTheFirst)
{
    restore (*target, block);
    // The sample makes its second trip from target to a third processor. Comparing with the
    // source's original instead would measure the first trip, which may round.
    auto third = makeProcessor();
    restore (*third, savedState (*target));

    const auto once = target->currentSample();
    const auto twice = third->currentSample();
    ASSERT_NE (once, nullptr);
    ASSERT_NE (twice, nullptr);
    ASSERT_EQ (twice->buffer.getNumSamples(), once->buffer.getNumSamples());

    int changed = 0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < once->buffer.getNumSamples(); ++i)
            changed += once->buffer.getSample (ch, i) != twice->buffer.getSample (ch, i) ? 1 : 0;
    EXPECT_EQ (changed, 0) << "values changed by the second trip, of " << 2 * once->buffer.getNumSamples()
                           << " (a float writer scaling by 2^31 - 1 where the reader divides by 2^31"
                              " takes one step off loud positive values at every trip)";
}

TEST_F (HostStateTest, RestoreSelectsNoProgramAndRequestsNoFade)
{
    // The flag has to be clear beforehand, or a set flag after the restore would not point to the
    // restore.
    ASSERT_FALSE (target->fadeRequest.load());
    restore (*target, block);

    EXPECT_FALSE (target->fadeRequest.load());
    EXPECT_EQ (valueOf (*target, "harm3"), 7.25f) << "the block's value, not the program's";
    EXPECT_EQ (target->getTrim(), 3.5f) << "the block's trim, not the program's";
}

TEST_F (HostStateTest, ABlockWithoutSampleRemovesTheLoadedOne)
{
    source->setSample (nullptr);
    const auto withoutSample = savedState (*source);
    EXPECT_EQ (documentOf (withoutSample)->getChildByName ("Sample"), nullptr);

    // Without a sample loaded first, a null result would not show that the restore removed
    // anything.
    target->setSample (sineSample (100));
    restore (*target, withoutSample);
    EXPECT_EQ (target->currentSample(), nullptr);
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
    // Text that reads as no finite number gives program 0 or trim 1, just as a missing attribute
    // does. Finite numbers are cut to whole ones for the program and limited to the range: 12.9
    // gives 12, while a 1 followed by twenty digits is still finite and so gives the last program.
    // All cases share one target, so the missing trim must give 1 although the case before it left
    // 100.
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
        restoreEdited ([&] (juce::XmlElement& root)
                       {
            if (c.text == nullptr)
                root.removeAttribute (c.attribute);
            else
                root.setAttribute (c.attribute, c.text); });
        EXPECT_EQ (target->getCurrentProgram(), std::min (c.program, lastProgram)) << c.attribute << "=" << (c.text ? c.text : "missing");
        EXPECT_EQ (target->getTrim(), c.trim) << c.attribute << "=" << (c.text ? c.text : "missing");
    }
}

TEST_F (HostStateTest, AnEmptyProgramNameKeepsTheNameAndAnyOtherIsStoredWhole)
{
    // Read before the first restore, since later ones rename this program.
    const auto factoryName = target->getProgramName (savedProgram);
    const juce::String longName = "A name of forty characters is kept whole";
    // Outer spaces, markup characters, quotes, a line break and a two-byte UTF-8 letter: each
    // would be lost if the name were trimmed or written into the attribute without escaping.
    const juce::String tricky = juce::CharPointer_UTF8 ("  <Pad> & \"quotes\"\n\xc3\xa9 ");

    // The empty name has to come first. Only then does the target still carry its factory name;
    // after the long name, keeping the name would mean keeping the long one.
    const std::pair<juce::String, juce::String> cases[] = {
        { "", factoryName }, { longName, longName }, { tricky, tricky }
    };

    for (const auto& [saved, expected] : cases)
    {
        // The init capture is needed because a structured binding cannot be captured directly
        // before C++20.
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

    // A fresh processor, since the target already holds the block's values and would look the same
    // whether it accepted the block or not. The tag tried here begins with the right word, so a
    // comparison of prefixes would fail the test.
    auto other = makeProcessor();
    const Snapshot before (*other);
    restore (*other, edited (block, [] (juce::XmlElement& root)
                             { root.setTagName ("VespraPatch"); }));
    EXPECT_TRUE (Snapshot (*other) == before);
}

TEST_F (HostStateTest, TheSampleComesFromItsFlacCopyElseFromItsFile)
{
    // The file exists, with other content than the copy: which one came back shows.
    const auto file = scratch.folder.getChildFile ("kept.wav");
    juce::String error;
    // The file holds 4410 mono frames and the block's copy 24000 stereo ones, so the frame count
    // tells the two sources apart.
    ASSERT_TRUE (Vespra::SampleFiles::save (*sineSample (4410, 44100.0, 1), file, error)) << error;

    // Points the Sample at the existing file and, unless flac is null, replaces its copy by the
    // given text. Null keeps the good copy, which is not the same as an empty attribute.
    const auto sampleWith = [&] (const char* flac)
    {
        restoreEdited ([&] (juce::XmlElement& root)
                       {
            auto* sample = root.getChildByName ("Sample");
            sample->setAttribute ("path", file.getFullPathName());
            if (flac != nullptr)
                sample->setAttribute ("flac", flac); });
        return target->currentSample();
    };

    const auto fromCopy = sampleWith (nullptr);
    ASSERT_NE (fromCopy, nullptr);
    EXPECT_EQ (fromCopy->buffer.getNumSamples(), 24000);
    EXPECT_EQ (fromCopy->name, "Saved sine");
    // The path is the block's even though the audio came from the copy.
    EXPECT_EQ (fromCopy->path, file.getFullPathName());

    // Some of these contradict themselves: 12 bytes would need 16 characters of 6 bits, but only 3
    // follow. Others are well formed, such as 3 bytes in 4 characters, and simply hold no FLAC
    // stream. In both situations the file has to step in, under the name stored in the block.
    for (const auto* damaged : { "", "12.ABC", "-5.AAAA", "4.AAAAAA", "3.AAAA" })
    {
        const auto fromFile = sampleWith (damaged);
        ASSERT_NE (fromFile, nullptr) << damaged;
        EXPECT_EQ (fromFile->buffer.getNumSamples(), 4410) << damaged;
        EXPECT_EQ (fromFile->buffer.getNumChannels(), 1) << damaged;
        EXPECT_EQ (fromFile->name, "Saved sine") << damaged;
    }
}

TEST_F (HostStateTest, ASampleLongerThanSixtySecondsTravelsByPathOnly)
{
    // 61000 frames at 1000 Hz last 61 seconds, just past the limit. The low rate keeps the buffer
    // small: at 48000 Hz the same length would take 2928000 frames.
    auto longSample = sineSample (61000, 1000.0, 1);
    longSample->name = "long";
    longSample->path = scratch.folder.getChildFile ("long.wav").getFullPathName();
    source->setSample (longSample);

    const auto document = documentOf (savedState (*source));
    const auto* element = document->getChildByName ("Sample");
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("name"), "long");
    EXPECT_EQ (element->getStringAttribute ("path"), longSample->path);
    EXPECT_FALSE (element->hasAttribute ("flac"));
}

// A recording has no file to fall back on: its FLAC copy must hold it at
// any rate it can have, including those outside FLAC's streamable subset.
TEST_F (HostStateTest, ARecordingComesBackAtAnyRate)
{
    for (const double rate : { 44100.0, 96000.0, 532256.0, 705600.0, 768000.0 })
    {
        auto recording = sineSample (1000, rate, 1);
        recording->name = "Recording 1";
        // With an empty path the FLAC copy is the only place the audio can come from.
        recording->path = {};
        source->setSample (recording);
        restore (*target, savedState (*source));

        const auto restored = target->currentSample();
        ASSERT_NE (restored, nullptr) << rate;
        // Source and target are reused for every rate, and the rates all differ, so a recording
        // left over from the previous round would fail here.
        EXPECT_EQ (restored->sampleRate, rate);
        ASSERT_EQ (restored->buffer.getNumSamples(), 1000) << rate;
        float worst = 0.0f;
        for (int i = 0; i < 1000; ++i)
            worst = std::max (worst, std::abs (restored->buffer.getSample (0, i) - recording->buffer.getSample (0, i)));
        EXPECT_LE (worst, flacTolerance) << rate;
    }
}

TEST_F (HostStateTest, AFailedFlacWriteLeavesNoFlacAttribute)
{
    // The FLAC encoder takes at most eight channels.
    auto refused = sineSample (1000, 48000.0, 9);
    refused->name = "nine";
    refused->path = "/somewhere/nine.wav";
    source->setSample (refused);

    const auto document = documentOf (savedState (*source));
    const auto* element = document->getChildByName ("Sample");
    // The element must survive without its copy, because the stored path is then the only way back
    // to the sample.
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("name"), "nine");
    EXPECT_EQ (element->getStringAttribute ("path"), "/somewhere/nine.wav");
    EXPECT_FALSE (element->hasAttribute ("flac"));
}

TEST_F (HostStateTest, UnusableValuesInAReadableBlockAreRepaired)
{
    const float harm1Default = Vespra::paramDef (paramIndex ("harm1")).defaultValue;
    const float volumeDefault = Vespra::paramDef (paramIndex ("volume")).defaultValue;

    // edit damages a fresh copy of the block before the restore and check looks at the target
    // after it. The checks capture by reference and so must run while this test's locals exist.
    struct Case
    {
        const char* what;
        std::function<void (juce::XmlElement&)> edit;
        std::function<void()> check;
    };
    // The expected repairs differ by kind. A value that is not finite, or is missing, becomes the
    // parameter's default; a finite one is limited to the range, so 1e30 gives 127 for smpRoot;
    // text without digits reads as 0, which smpRoot allows.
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
              // The copy is appended behind the original with another value, so 7.25 shows that
              // the first element for an id wins. The root takes ownership of the new element.
              auto* copy = new juce::XmlElement (*paramElement (root, "harm3"));
              copy->setAttribute ("value", 1.0);
              root.addChildElement (copy); },
          [&]
          { EXPECT_EQ (valueOf (*target, "harm3"), 7.25f); } },
        { "another element claiming a parameter's id", [] (auto& root)
          {
              // It matches by id and value but not by tag, so it must not be read as a parameter.
              auto* impostor = root.createNewChildElement ("Sample");
              impostor->setAttribute ("id", "harm3");
              impostor->setAttribute ("value", 1.0); },
          [&]
          { EXPECT_EQ (valueOf (*target, "harm3"), 7.25f); } },
        { "negative base64 count in a base64: attribute", [] (auto& root)
          {
              // JUCE's conversion from XML to a ValueTree decodes attributes whose names start
              // with "base64:" as binary data. The negative byte counts must not disturb the
              // restore, and harm3 keeps the value of its plain attribute.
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
              // Correct base64 around 16 bytes that begin like a WAV header. The copy may only be
              // read as FLAC, and as the fixture's path names no file, no sample results.
              const juce::MemoryBlock noise ("RIFF....WAVEfmt ", 16);
              root.getChildByName ("Sample")->setAttribute ("flac", noise.toBase64Encoding()); },
          [&]
          { EXPECT_EQ (target->currentSample(), nullptr); } },
    };

    for (const auto& c : cases)
    {
        // Names the case in failures reported from check and from expectSound, which do not know
        // it themselves.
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
        // A PARAM one level down, to show that only direct children of the root count.
        root.createNewChildElement ("Unknown")->createNewChildElement ("PARAM")->setAttribute ("id", "harm3");
        paramElement (root, "harm2")->setAttribute ("extra", "x");
        auto* second = new juce::XmlElement (*root.getChildByName ("Sample"));
        second->setAttribute ("name", "second");
        root.addChildElement (second); });

    ASSERT_NE (target->currentSample(), nullptr);
    EXPECT_EQ (target->currentSample()->name, "Saved sine");

    const auto& tree = target->apvts.state;
    EXPECT_EQ (tree.getType().toString(), "Vespra");
    // The block's program, programName and trim are attributes of the saved root, yet they stay
    // out of the live tree as well.
    EXPECT_EQ (tree.getNumProperties(), 0);
    ASSERT_EQ (tree.getNumChildren(), Vespra::numParams);
    for (const auto& child : tree)
    {
        EXPECT_EQ (child.getType().toString(), "PARAM");
        // The two are id and value, so the extra attribute on harm2 was dropped.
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
    // The target first gets values away from its defaults and a sample, so that a refused block
    // which reset anything would show.
    restore (*target, block);
    const Snapshot before (*target);

    // 300000 opening tags of 8 characters, 2.4 million in all and none closed. A parser that
    // recurses once per level could run out of stack here.
    std::string deep;
    for (int i = 0; i < 300000; ++i)
        deep += "<Vespra>";

    // Nested entities, endless nesting, a character reference cut short, a root left unclosed and
    // a block that ends after its magic. Two of them name program 3, which would differ from the
    // saved 5 if a block were applied in part.
    const juce::MemoryBlock cases[] = {
        framed ("<!DOCTYPE v [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]><Vespra programName=\"&b;\"/>"),
        framed (deep),
        framed ("<Vespra program=\"3\" programName=\"&#x"),
        framed ("<Vespra program=\"3\">", 1000),
        juce::MemoryBlock ("VC2!", 4),
    };

    for (const auto& bad : cases)
    {
        restore (*target, bad);
        EXPECT_TRUE (Snapshot (*target) == before);
    }
    expectSound (*target);
}

TEST_F (HostStateTest, APathThatNamesNoRegularFileGivesNoSample)
{
    const auto fifo = scratch.folder.getChildFile ("fifo.wav");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto directory = scratch.folder.getChildFile ("folder.wav");
    ASSERT_TRUE (directory.createDirectory());

    // The FIFO, the folder and the device all exist, so a check for existence alone would let them
    // through. /dev/zero is a device whose data has no end, and reading it to its end would not
    // finish.
    for (const auto& path : { fifo.getFullPathName(), directory.getFullPathName(), scratch.folder.getChildFile ("missing.wav").getFullPathName(), juce::String ("relative/kept.wav"), juce::String ("/dev/zero") })
    {
        target->setSample (sineSample (10));
        const auto withPath = edited (block, [&] (juce::XmlElement& root)
                                      {
            auto* sample = root.getChildByName ("Sample");
            sample->setAttribute ("path", path);
            // Without the copy the restore has to turn to the path.
            sample->removeAttribute ("flac"); });

        // Opening a FIFO blocks until a writer comes: if the restore hangs,
        // become that writer so the test can fail instead of hanging.
        auto restoring = std::async (std::launch::async, [&]
                                     { restore (*target, withPath); });
        if (restoring.wait_for (std::chrono::seconds (10)) != std::future_status::ready)
        {
            // O_NONBLOCK makes this open fail at once when nobody is reading, where a plain open
            // would wait. If it succeeds, closing it again gives the blocked reader its end of
            // file.
            const int writer = open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                close (writer);
            // The task uses target and withPath by reference, so it must have ended before either
            // is touched again or goes out of scope.
            restoring.wait();
            ADD_FAILURE() << "restoring blocked on " << path;
        }

        EXPECT_EQ (target->currentSample(), nullptr) << path;
    }
}

TEST_F (HostStateTest, AFlacCopyDeclaringAnAbsurdRateOrLengthIsRefusedOrBounded)
{
    juce::MemoryBlock flac;
    juce::FlacAudioFormat format;
    ASSERT_TRUE (Vespra::SampleFiles::write (*sineSample (4800), format, std::make_unique<juce::MemoryOutputStream> (flac, false)));
    ASSERT_EQ (std::string (static_cast<const char*> (flac.getData()), 4), "fLaC");

    // STREAMINFO follows the 4-byte marker and its 4-byte block header: the
    // rate is the 20 bits from byte 18, the frame count the 36 bits from byte 21's low nibble.
    const auto withHeader = [&] (juce::uint32 rate, juce::uint64 frames)
    {
        auto copy = flac;
        auto* b = static_cast<juce::uint8*> (copy.getData());
        // Bytes 20 and 21 are shared with the channel count and bit depth, so only the nibble that
        // belongs to the rate or the frame count is replaced. A rate of 48000 is 0x0bb80 and gives
        // 0x0b, 0xb8 and a high nibble of 0; 4800 frames are 0x12c0 and end in the bytes 0x12 and
        // 0xc0.
        b[18] = (juce::uint8) (rate >> 12);
        b[19] = (juce::uint8) (rate >> 4);
        b[20] = (juce::uint8) ((b[20] & 0x0f) | ((rate & 0x0f) << 4));
        b[21] = (juce::uint8) ((b[21] & 0xf0) | ((frames >> 32) & 0x0f));
        for (int i = 0; i < 4; ++i)
            b[22 + i] = (juce::uint8) (frames >> (24 - 8 * i));
        return copy;
    };

    struct Case
    {
        juce::uint32 rate;
        juce::uint64 frames;
    };
    // Only the header lies, the audio behind it is still 4800 frames. The cases claim 1048575 Hz,
    // above the 768000 allowed, and about 68.7 billion frames, which at 48000 Hz would last more
    // than 16 days.
    for (const auto& c : { Case{ 0xfffff, 4800 }, Case{ 0xfffff, 0xfffffffffULL }, Case{ 48000, 0xfffffffffULL } })
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, " + juce::String ((juce::int64) c.frames) + " frames");
        restoreEdited ([&] (juce::XmlElement& root)
                       { root.getChildByName ("Sample")->setAttribute ("flac", withHeader (c.rate, c.frames).toBase64Encoding()); });

        // Refusing the copy is as good as bounding it. If a sample does come back, it must keep to
        // 768000 Hz and 60 seconds.
        if (const auto sample = target->currentSample())
        {
            EXPECT_LE (sample->sampleRate, 768000.0);
            EXPECT_LE (sample->buffer.getNumSamples() / sample->sampleRate, 60.0);
        }
        expectSound (*target);
    }
}
