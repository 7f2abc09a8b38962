#include "Banks.h"
#include "HostedVespra.h"
#include "ParamLookup.h"

#include <gtest/gtest.h>

// Program changes that a host makes through the VST3 wrapper's Program
// parameter, and what the host and the processor hold afterwards.
using namespace VespraTest;

namespace
{
void selectProgram (juce::AudioPluginInstance& instance, int program)
{
    wrapperParameter (instance, "Program").setValueNotifyingHost ((float) program / (float) (instance.getNumPrograms() - 1));
}

void runBlock (juce::AudioPluginInstance& instance)
{
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    instance.processBlock (buffer, midi);
}

void writeEveryParameter (juce::AudioPluginInstance& instance, const std::vector<float>& values)
{
    for (int i = 0; i < Vespra::numParams; ++i)
        instance.getParameters()[i]->setValueNotifyingHost (values[(size_t) i]);
}

/** The normalised values of every parameter under a factory program. */
std::vector<float> programValues (int program)
{
    VespraProcessor processor;
    processor.setCurrentProgram (program);
    std::vector<float> values;
    for (int i = 0; i < Vespra::numParams; ++i)
        values.push_back (processor.getParameters()[i]->getValue());
    return values;
}

void expectValues (const std::vector<float>& actual, const std::vector<float>& expected, const char* whose)
{
    ASSERT_EQ (actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_FLOAT_EQ (actual[i], expected[i]) << whose << ": " << Vespra::paramDef ((int) i).id;
}

/** The processor's values of its parameters (display units) as its saved state holds them. */
std::vector<float> processorValues (juce::AudioPluginInstance& instance)
{
    const auto document = documentOf (savedComponent (instance));
    std::vector<float> values;
    for (int i = 0; i < Vespra::numParams; ++i)
    {
        const auto* param = document->getChildByAttribute ("id", Vespra::paramDef (i).id);
        values.push_back (param != nullptr ? (float) param->getDoubleAttribute ("value") : NAN);
    }
    return values;
}
} // namespace

TEST (ProgramChangeThroughVst3, TheHostSeesTheNewValuesAndItsWriteOfAnOldOneReachesTheProcessor)
{
    auto instance = hostedVespra();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (44100.0, 512);
    runBlock (*instance);
    const auto firstProgram = hostValues (*instance);

    const int other = 15;
    selectProgram (*instance, other);
    EXPECT_EQ (instance->getCurrentProgram(), other);
    expectValues (hostValues (*instance), programValues (other), "host after the change");

    // Automation moving every parameter back to where it stood before the change.
    writeEveryParameter (*instance, firstProgram);
    runBlock (*instance);
    runBlock (*instance);

    expectValues (hostValues (*instance), firstProgram, "host after the writes");
    const auto processor = processorValues (*instance);
    for (int i = 0; i < Vespra::numPatchParams; ++i)
    {
        // Each value came back from its normalised form: equal within float rounding.
        const auto& def = Vespra::paramDef (i);
        EXPECT_NEAR (processor[(size_t) i], Vespra::factoryPatches()[0].values[(size_t) i], 1.0e-6f * (def.max - def.min)) << def.id;
    }
}

TEST (ProgramChangeThroughVst3, StateSavedAfterProgramChangesGivesBackTheValuesSet)
{
    auto instance = hostedVespra();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (44100.0, 512);

    selectProgram (*instance, 15);
    runBlock (*instance);
    selectProgram (*instance, 30);

    // The first program's values: each lies on its parameter's steps, and many
    // equal what the host held before the program changes.
    const auto set = programValues (0);
    writeEveryParameter (*instance, set);
    runBlock (*instance);

    juce::MemoryBlock saved;
    instance->getStateInformation (saved);
    selectProgram (*instance, 40);
    runBlock (*instance);
    instance->setStateInformation (saved.getData(), (int) saved.getSize());
    runBlock (*instance);
    expectValues (hostValues (*instance), set, "host");

    auto restored = hostedVespra();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (saved.getData(), (int) saved.getSize());
    expectValues (hostValues (*restored), set, "second instance");
}
