// The processor's program functions: choosing and renaming factory programs.

#include "RenderHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace
{
using VespraTest::makeProcessor;

// Written out rather than read from the bank, so a bank of another size fails the first test. It
// also serves as the first index outside the bank, since valid programs run from 0 to 127.
constexpr int numFactoryPrograms = 128;

// Reads the value behind the processor's params entry, in display units. The index is not checked,
// and a negative one would turn into a huge size_t, so callers keep it within the parameter table.
float valueOf (VespraProcessor& processor, int index)
{
    return processor.params[(size_t) index]->load();
}

/** The parameter tree stores values normalised, so a value set in display
    units may come back a few float steps away. */
void expectValue (VespraProcessor& processor, int index, float expected)
{
    // The tolerance is a millionth of the parameter's range: a parameter running from 0 to 10 may
    // be off by 0.00001. The id in the message tells which parameter failed inside a loop.
    const auto& def = Vespra::paramDef (index);
    EXPECT_NEAR (valueOf (processor, index), expected, 1e-6f * (def.max - def.min)) << def.id;
}

/** A value for a sampler parameter that is not its default, within range. */
float unusualValue (int index)
{
    // Takes the whole number nearest to a quarter of the way up the range. For a range of 0 to 10
    // that is 2.5, rounded to 3; were 3 the default, the result would be 10 instead.
    const auto& def = Vespra::paramDef (index);
    const float value = def.min + 0.25f * (def.max - def.min);
    return std::round (value) == def.defaultValue ? def.max : std::round (value);
}

/** Records the change notices the processor sends to its host. */
struct HostListener : juce::AudioProcessorListener
{
    // The interface demands this method, but parameter notices are not counted: a program change
    // moves many parameters, and the tests look only at the general change notice below.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        ++changes;
        // Stays true once a single notice has carried the flag, so a later notice of another kind
        // does not hide it.
        programChanged = programChanged || details.programChanged;
    }

    int changes = 0;
    bool programChanged = false;
};
} // namespace

TEST (Programs, ListsTheFactoryBankByName)
{
    auto processor = makeProcessor();
    const auto& bank = Vespra::factoryPatches();
    ASSERT_EQ (processor->getNumPrograms(), numFactoryPrograms);
    ASSERT_EQ ((int) bank.size(), numFactoryPrograms);
    for (int p = 0; p < numFactoryPrograms; ++p)
        EXPECT_EQ (processor->getProgramName (p), bank[(size_t) p].name) << p;
}

TEST (Programs, ProgramOutsideTheBankChangesNothing)
{
    auto processor = makeProcessor();
    processor->setCurrentProgram (3);
    // An edit on top of program 3, so that loading program values again would be noticed even if
    // the program number stayed at 3.
    processor->setParameterValue (1, 7.5f);
    const float trimBefore = processor->getTrim();
    // Choosing program 3 raised the request. It is lowered by hand here, so that a raised one in
    // the loop can only come from the index under test.
    processor->fadeRequest = false;

    for (const int index : { numFactoryPrograms, -1, 1000, std::numeric_limits<int>::min() })
    {
        processor->setCurrentProgram (index);
        EXPECT_EQ (processor->getCurrentProgram(), 3) << index;
        EXPECT_EQ (processor->getTrim(), trimBefore) << index;
        EXPECT_FALSE (processor->fadeRequest.load()) << index;
        expectValue (*processor, 1, 7.5f);
    }
}

TEST (Programs, FirstProgramHoldsTheDefaultsAndItsTrim)
{
    auto processor = makeProcessor();
    // Moves to another program first, so that program 0 has to bring its values and trim back
    // rather than find them untouched in a new processor.
    processor->setCurrentProgram (5);
    processor->setCurrentProgram (0);

    EXPECT_EQ (processor->getCurrentProgram(), 0);
    // The trim is compared exactly, unlike the parameters, which pass through normalised storage
    // and need expectValue's tolerance.
    EXPECT_EQ (processor->getTrim(), 0.836f);
    for (int k = 0; k < Vespra::numPatchParams; ++k)
        expectValue (*processor, k, Vespra::paramDef (k).defaultValue);
}

TEST (Programs, EveryProgramSetsItsValuesAndTrim)
{
    auto processor = makeProcessor();
    const auto& bank = Vespra::factoryPatches();
    // Walks down from 127 to 0, so each program is loaded over the values of the one above it and
    // a value it failed to set would show.
    for (int p = numFactoryPrograms - 1; p >= 0; --p)
    {
        SCOPED_TRACE (bank[(size_t) p].name);
        processor->setCurrentProgram (p);
        EXPECT_EQ (processor->getCurrentProgram(), p);
        EXPECT_EQ (processor->getTrim(), bank[(size_t) p].trim);
        for (int k = 0; k < Vespra::numPatchParams; ++k)
            expectValue (*processor, k, bank[(size_t) p].values[(size_t) k]);
    }
}

TEST (Programs, ProgramChangeLeavesTheSamplerParameters)
{
    auto processor = makeProcessor();
    // Indices from numPatchParams up are not part of a program. They get values other than their
    // defaults, so a reset to the defaults would be caught as well.
    for (int k = Vespra::numPatchParams; k < Vespra::numParams; ++k)
        processor->setParameterValue (k, unusualValue (k));

    processor->setCurrentProgram (5);

    for (int k = Vespra::numPatchParams; k < Vespra::numParams; ++k)
        expectValue (*processor, k, unusualValue (k));
}

TEST (Programs, ProgramChangeRaisesTheFadeAndTellsTheHostNothingElse)
{
    auto processor = makeProcessor();
    // The request must be down beforehand, or finding it raised after the program change would
    // prove nothing.
    ASSERT_FALSE (processor->fadeRequest.load());
    HostListener host;
    // The listener lives on the stack and is destroyed before the processor, so it has to be
    // removed again before the test ends.
    processor->addListener (&host);

    processor->setCurrentProgram (7);

    EXPECT_TRUE (processor->fadeRequest.load());
    EXPECT_EQ (host.changes, 0);
    processor->removeListener (&host);

    // The audio thread takes the request with the next block.
    juce::AudioBuffer<float> block (2, 64);
    juce::MidiBuffer midi;
    processor->processBlock (block, midi);
    EXPECT_FALSE (processor->fadeRequest.load());
}

TEST (Programs, RenamingTrimsCutsAndIgnoresBlankNames)
{
    struct Case
    {
        juce::String newName, stored;
    };
    // Forty characters: 26 letters, 10 digits and 4 capitals. The first 32 end at the digit 5.
    const juce::String forty = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
    // Each of these 40 characters takes two bytes in UTF-8. A limit of 32 bytes would keep 16 of
    // them, where 32 characters take 64 bytes.
    const juce::String accented = juce::String::repeatedString (juce::String (juce::CharPointer_UTF8 ("\xc3\xa9")), 40);
    // Applied in order to one program.
    const Case cases[] = {
        { "My Bass", "My Bass" },
        { "   ", "My Bass" }, // blank: the name stays
        { "", "My Bass" },
        { "  Spaced out \t", "Spaced out" },
        { forty, forty.substring (0, 32) },
        { accented, accented.substring (0, 32) }, // characters are counted, not bytes
    };

    auto processor = makeProcessor();
    // The current program differs from the renamed one, so the last check can tell whether
    // renaming also selects.
    processor->setCurrentProgram (1);
    for (const auto& c : cases)
    {
        processor->changeProgramName (3, c.newName);
        EXPECT_EQ (processor->getProgramName (3), c.stored) << "'" << c.newName << "'";
    }
    EXPECT_EQ (processor->getProgramName (3).length(), 32);
    EXPECT_EQ (processor->getCurrentProgram(), 1); // renaming selects nothing
}

TEST (Programs, RenamingTellsTheHostAndStaysWithThisProcessor)
{
    auto processor = makeProcessor();
    HostListener host;
    processor->addListener (&host);

    // Two indices outside the bank and a blank name: each is ignored without a notice to the host.
    processor->changeProgramName (200, "Nowhere");
    processor->changeProgramName (-1, "Nowhere");
    processor->changeProgramName (4, "  ");
    EXPECT_EQ (host.changes, 0);

    processor->changeProgramName (4, "Renamed");
    EXPECT_EQ (host.changes, 1);
    EXPECT_TRUE (host.programChanged);
    processor->removeListener (&host);

    EXPECT_EQ (processor->getProgramName (4), "Renamed");
    // A second processor still shows the factory name, so the new name belongs to one processor
    // and is not written into the shared bank.
    EXPECT_EQ (makeProcessor()->getProgramName (4), Vespra::factoryPatches()[4].name);
}

TEST (Programs, NamesOutsideTheBankAreEmpty)
{
    auto processor = makeProcessor();
    for (const int index : { numFactoryPrograms, 200, -1 })
        EXPECT_EQ (processor->getProgramName (index), juce::String()) << index;
}

// A host may restore a state or rename a program on one thread while another
// saves the state or lists the programs. Every name read is one that was
// written, whole (run under ThreadSanitizer too).
TEST (Programs, NamesStayWholeWhileOtherThreadsRenameAndRestore)
{
    auto processor = makeProcessor();
    const int program = 2;
    processor->setCurrentProgram (program);
    const juce::StringArray written{ "Renamed on the host's thread", "Another name, as long", "Restored from a state" };

    // The state is saved while the third name is in place, so every restore below brings that name
    // back between the other two.
    processor->changeProgramName (program, written[2]);
    juce::MemoryBlock restoredState;
    processor->getStateInformation (restoredState);

    std::atomic<bool> done{ false };
    // This thread alternates between the first two names and restores the state at every 200th
    // step, 20 times in all.
    std::thread host ([&]
                      {
        for (int i = 0; i < 4000; ++i)
        {
            processor->changeProgramName (program, written[i % 2]);
            if (i % 200 == 0)
                processor->setStateInformation (restoredState.getData(), (int) restoredState.getSize());
        }
        done = true; });

    int reads = 0, unknownNames = 0;
    // Reads on until the other thread has finished and at least 100 reads are done, so at least
    // one state is saved and checked even if that thread is quick.
    while (!done || reads < 100)
    {
        if (!written.contains (processor->getProgramName (program)))
            ++unknownNames;
        if (++reads % 100 == 0)
        {
            juce::MemoryBlock saved;
            processor->getStateInformation (saved);
            // The saved state is XML in the framework's binary wrapping. Its programName must be
            // one of the written names too, and a state that cannot be parsed counts as a failure.
            const auto document = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
            if (document == nullptr || !written.contains (document->getStringAttribute ("programName")))
                ++unknownNames;
        }
    }
    // The thread uses this test's local variables and must be joined before they go; destroying a
    // thread that is still joinable ends the program.
    host.join();
    EXPECT_EQ (unknownNames, 0);
}
