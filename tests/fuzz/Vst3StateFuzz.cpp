// libFuzzer target: any bytes as the built VST3's component state, handed to
// it through the framework's VST3 host, so through the patched wrapper. Input
// that starts with '<' is taken as a whole host state (the framework host's
// XML around the component's bytes), anything else as the component's bytes.
// Every input leaves the plug-in's parameters finite and in range and a note
// it then plays finite and within +-1.

#include "FuzzSupport.h"
#include "HostedVespra.h"

#include <cmath>

using namespace VespraFuzz;

namespace
{
struct Fixture
{
    Fixture()
    {
        require (instance != nullptr);
        instance->prepareToPlay (44100.0, 512);
    }

    juce::ScopedJuceInitialiser_GUI framework;
    std::unique_ptr<juce::AudioPluginInstance> instance = VespraTest::hostedVespra();
};

juce::MemoryBlock hostState (const std::uint8_t* data, std::size_t size)
{
    juce::MemoryBlock bytes (data, size);
    return size > 0 && data[0] == '<' ? bytes : VespraTest::hostStateAround (bytes);
}

void requireParametersInRange (juce::AudioPluginInstance& instance)
{
    for (auto* param : instance.getParameters())
    {
        const auto value = param->getValue();
        require (std::isfinite (value) && value >= 0.0f && value <= 1.0f);
    }
}

juce::MidiBuffer noteThenSilence()
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.9f), 0);
    midi.addEvent (juce::MidiMessage::allSoundOff (1), 1024);
    return midi;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static Fixture fixture;
    static const auto midi = noteThenSilence();
    auto& instance = *fixture.instance;

    const auto state = hostState (data, size);
    instance.setStateInformation (state.getData(), (int) state.getSize());
    requireParametersInRange (instance);
    requireWithin (VespraTest::render (instance, midi, 1536), 1.0f);
    return 0;
}
