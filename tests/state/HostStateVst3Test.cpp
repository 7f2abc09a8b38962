#include "HostedVespra.h"
#include "ParamLookup.h"
#include "RenderHelpers.h"
#include "StateBlocks.h"

#include <gtest/gtest.h>

#include <cmath>

// The state through the framework's VST3 hosting: the built "Vespra 26.vst3"
// saves in one instance and restores in another.
using namespace VespraTest;

namespace
{
/** Our block inside a state in the framework's VST3 host format. */
std::unique_ptr<juce::XmlElement> documentInside (const juce::MemoryBlock& hostFormat)
{
    return documentOf (componentOf (hostFormat));
}

/** Our block at the start of the component's bytes, without what the wrapper
    appends to it: its framing says where it ends. */
juce::MemoryBlock blockInside (const juce::MemoryBlock& hostFormat)
{
    const auto component = componentOf (hostFormat);
    if (component.getSize() < 9)
        return {};
    const auto size = 9 + (size_t) juce::ByteOrder::littleEndianInt (component.begin() + 4);
    return { component.getData(), std::min (size, component.getSize()) };
}

/** The XML text of one of our blocks. */
juce::String textOf (const juce::MemoryBlock& block)
{
    return block.getSize() < 9 ? juce::String() : juce::String::fromUTF8 (block.begin() + 8, (int) block.getSize() - 9);
}

/** Restored into a hosted instance, then saved by it: our block as it comes back. */
juce::MemoryBlock throughHostedInstance (const juce::MemoryBlock& block)
{
    auto hosted = hostedVespra();
    if (hosted == nullptr)
        return {};
    hosted->prepareToPlay (44100.0, 512);
    const auto given = hostStateAround (block);
    hosted->setStateInformation (given.getData(), (int) given.getSize());

    juce::MemoryBlock saved;
    hosted->getStateInformation (saved);
    return blockInside (saved);
}

/** A state with every parameter at a random value of its range, FM Tune at one
    whose text takes all 19 decimals the framework gives it. */
juce::MemoryBlock stateOfRandomValues (int seed)
{
    auto local = makeProcessor();
    juce::Random random (seed);
    for (int i = 0; i < Vespra::numParams; ++i)
    {
        const auto& def = Vespra::paramDef (i);
        const float value = def.min + random.nextFloat() * (def.max - def.min);
        local->setParameterValue (i, juce::String (def.choices).isEmpty() ? value : std::round (value));
    }
    local->setParameterValue (paramIndex ("fmDetune"), 0.000417f);
    return savedState (*local);
}

/** Prepares the instance afresh and renders a second of middle C held for half of it. */
juce::AudioBuffer<float> renderNote (juce::AudioPluginInstance& instance)
{
    constexpr int blockSize = 512, length = 44100;

    // The framework's host skips a prepare with unchanged settings: release first.
    instance.releaseResources();
    instance.prepareToPlay (44100.0, blockSize);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.9f), 0);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), length / 2);
    return render (instance, midi, length, blockSize);
}
} // namespace

TEST (HostStateThroughVst3, ASecondInstanceRestoresAndSoundsLikeTheFirst)
{
    auto first = hostedVespra();
    auto second = hostedVespra();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    first->prepareToPlay (44100.0, 512);
    second->prepareToPlay (44100.0, 512);

    // The sample and some parameters come in through a state of our own (a host
    // has no other way to load a sample), one more change through the host.
    auto local = makeProcessor();
    local->setParameterValue (paramIndex ("harm3"), 7.25f);
    local->setParameterValue (paramIndex ("smpRoot"), 67.0f);
    auto sample = sineSample (48000);
    sample->buffer.applyGain (0.5f); // below half scale a FLAC copy of a FLAC copy is exact
    sample->name = "Hosted sine";
    local->setSample (sample);
    const auto initial = hostStateAround (savedState (*local));
    first->setStateInformation (initial.getData(), (int) initial.getSize());

    auto* volume = first->getParameters()[paramIndex ("volume")];
    volume->setValueNotifyingHost (0.8f);
    juce::AudioBuffer<float> flush (2, 512);
    flush.clear();
    juce::MidiBuffer noMidi;
    first->processBlock (flush, noMidi);

    juce::MemoryBlock saved;
    first->getStateInformation (saved);
    second->setStateInformation (saved.getData(), (int) saved.getSize());

    for (int i = 0; i < Vespra::numParams; ++i)
        EXPECT_FLOAT_EQ (second->getParameters()[i]->getValue(), first->getParameters()[i]->getValue()) << Vespra::paramDef (i).id;
    EXPECT_NEAR (second->getParameters()[paramIndex ("volume")]->getValue(), 0.8f, 1.0e-6f);

    juce::MemoryBlock again;
    second->getStateInformation (again);
    const auto firstDocument = documentInside (saved);
    const auto secondDocument = documentInside (again);
    ASSERT_NE (firstDocument, nullptr);
    ASSERT_NE (secondDocument, nullptr);
    const auto* firstSample = firstDocument->getChildByName ("Sample");
    const auto* secondSample = secondDocument->getChildByName ("Sample");
    ASSERT_NE (firstSample, nullptr);
    ASSERT_NE (secondSample, nullptr);
    EXPECT_EQ (secondSample->getStringAttribute ("name"), "Hosted sine");
    EXPECT_TRUE (secondSample->getStringAttribute ("flac") == firstSample->getStringAttribute ("flac"));

    const auto firstOut = renderNote (*first);
    const auto secondOut = renderNote (*second);
    float difference = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < firstOut.getNumSamples(); ++i)
            difference = std::max (difference, std::abs (firstOut.getSample (ch, i) - secondOut.getSample (ch, i)));

    EXPECT_GT (firstOut.getRMSLevel (0, 0, firstOut.getNumSamples()), 1.0e-3f) << "the note sounds";
    EXPECT_EQ (difference, 0.0f);
}

TEST (HostStateThroughVst3, ARestoreFollowedByASaveGivesTheSameBytes)
{
    for (const int seed : { 1, 2, 3 })
    {
        const auto block = stateOfRandomValues (seed);
        ASSERT_TRUE (textOf (block).contains ("value=\"0.0004170000029262155\""));
        const auto again = throughHostedInstance (block);
        ASSERT_FALSE (again.isEmpty()) << seed;
        EXPECT_EQ (textOf (again), textOf (block)) << seed;
        EXPECT_TRUE (again == block) << seed;
    }
}

// Comments are read past: the block restores as it would without them.
TEST (HostStateThroughVst3, AStateWithCommentsIsRestored)
{
    const auto block = stateOfRandomValues (4);
    const auto text = textOf (block);
    const auto commented = text.replaceFirstOccurrenceOf ("?> <", "?><!-- saved by hand --><")
                               .replaceFirstOccurrenceOf ("<PARAM ", "<!-- the parameters --><PARAM ")
                               .replace ("</Vespra>", "<!-- end --></Vespra><!-- after -->");
    ASSERT_EQ (commented.indexOf ("<!--"), text.indexOf ("?> <") + 2);

    EXPECT_TRUE (throughHostedInstance (framed (commented.toStdString())) == block);
}
