#include "Banks.h"
#include "Params.h"
#include "SignalMeasures.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace
{
/** Loads the built "Vespra 26.vst3" through the framework's VST3 host, as a
    host application would. */
class HostedVespra : public ::testing::Test
{
protected:
    static juce::File bundle()
    {
        return juce::File (VESPRA_VST3_BUNDLE);
    }

    void SetUp() override
    {
#ifdef _WIN32
        // The framework's host on Windows is given the module file inside the bundle.
        ASSERT_TRUE (bundle().existsAsFile()) << bundle().getFullPathName();
#else
        ASSERT_TRUE (bundle().isDirectory()) << bundle().getFullPathName();
#endif
        format.findAllTypesForFile (types, bundle().getFullPathName());
        ASSERT_EQ (types.size(), 1);

        juce::String error;
        instance = format.createInstanceFromDescription (*types[0], 44100.0, 512, error);
        ASSERT_NE (instance, nullptr) << error;
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};
} // namespace

TEST_F (HostedVespra, DescribesItselfAsTheProduct)
{
    const auto& d = *types[0];
    EXPECT_EQ (d.name, "Vespra 26");
    EXPECT_EQ (d.manufacturerName, "Dobrun");
    EXPECT_EQ (d.version, "1.0.0");
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_EQ (d.category, "Instrument|Synth");
    EXPECT_TRUE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
}

TEST_F (HostedVespra, HasAStereoInputAndOutput)
{
    ASSERT_EQ (instance->getBusCount (true), 1);
    ASSERT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (instance->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (instance->getMainBusNumOutputChannels(), 2);
    EXPECT_EQ (instance->getMainBusNumInputChannels(), 2);
    EXPECT_TRUE (instance->acceptsMidi());
}

TEST_F (HostedVespra, ShowsEveryParameterWithItsNameAndDefaultText)
{
    const auto& hosted = instance->getParameters();
    ASSERT_GE (hosted.size(), Vespra::numParams);

    for (int i = 0; i < Vespra::numParams; ++i)
    {
        const auto& def = Vespra::paramDef (i);
        auto* p = hosted[i];
        EXPECT_EQ (p->getName (128), def.name) << i;
        EXPECT_EQ (p->getText (p->getDefaultValue(), 128), Vespra::valueText (i, def.defaultValue)) << def.id;
    }

    // What the wrapper adds (bypass, program, the MIDI controllers through which
    // VST3 hosts send pitch bend and controllers) comes after our own.
    for (int i = Vespra::numParams; i < hosted.size(); ++i)
    {
        const auto name = hosted[i]->getName (64);
        EXPECT_TRUE (name == "Bypass" || name == "Program" || name.startsWith ("MIDI CC ")) << name;
    }
}

namespace
{
/** Runs the hosted plug-in over silence for a while, e.g. until a program
    change's fade and reset are done. */
void runSilence (juce::AudioPluginInstance& plugin, int blocks)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int i = 0; i < blocks; ++i)
    {
        buffer.clear();
        plugin.processBlock (buffer, midi);
    }
}

/** One second of middle C through the hosted plug-in; the left channel. */
std::vector<float> playMiddleC (juce::AudioPluginInstance& plugin)
{
    std::vector<float> left;
    juce::AudioBuffer<float> buffer (2, 512);
    for (int block = 0; block < 86; ++block)
    {
        juce::MidiBuffer midi;
        if (block == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        buffer.clear();
        plugin.processBlock (buffer, midi);
        left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
    }
    juce::MidiBuffer allOff;
    allOff.addEvent (juce::MidiMessage::allSoundOff (1), 0);
    buffer.clear();
    plugin.processBlock (buffer, allOff);
    return left;
}

int programNamed (const juce::String& name)
{
    const auto& bank = Vespra::factoryPatches();
    for (size_t p = 0; p < bank.size(); ++p)
        if (bank[p].name == name)
            return (int) p;
    return -1;
}
} // namespace

TEST_F (HostedVespra, ListsTheFactoryProgramsByName)
{
    const auto& bank = Vespra::factoryPatches();
    ASSERT_EQ (instance->getNumPrograms(), 128);
    for (int p = 0; p < 128; ++p)
        EXPECT_EQ (instance->getProgramName (p), bank[(size_t) p].name) << p;
}

TEST_F (HostedVespra, SwitchingProgramsChangesTheSound)
{
    // Sub Bass plays an octave below the key as a near sine; the first
    // program sounds at the key with a rich spectrum.
    const int subBass = programNamed ("Sub Bass");
    ASSERT_GE (subBass, 0);
    instance->prepareToPlay (44100.0, 512);

    instance->setCurrentProgram (subBass);
    runSilence (*instance, 4);
    EXPECT_EQ (instance->getCurrentProgram(), subBass);
    const auto bass = playMiddleC (*instance);
    EXPECT_NEAR (VespraTest::frequencyOf (bass, 44100.0), 130.81, 1.0);

    instance->setCurrentProgram (0);
    runSilence (*instance, 4);
    EXPECT_EQ (instance->getCurrentProgram(), 0);
    const auto first = playMiddleC (*instance);
    EXPECT_GT (std::abs (VespraTest::frequencyOf (first, 44100.0) - 130.81), 20.0);
    EXPECT_GT (VespraTest::rmsOf (first), 0.001f);
    instance->releaseResources();
}
