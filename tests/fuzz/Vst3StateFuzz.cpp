// libFuzzer target: any bytes as the built VST3's component state, so through
// the patched wrapper. Input that starts with '<' is taken as a whole host
// state (the framework host's XML around the component's bytes) and handed to
// the framework's VST3 host; anything else is the component's bytes, handed to
// the component itself as a host's stream. Every input leaves the host's view
// of the parameters finite and in range and a note the plug-in then plays
// finite and within +-1.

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
        component = VespraTest::vst3ComponentOf (*instance);
        require (component != nullptr);
    }

    juce::ScopedJuceInitialiser_GUI framework;
    std::unique_ptr<juce::AudioPluginInstance> instance = VespraTest::hostedVespra();
    Steinberg::Vst::IComponent* component = nullptr;
};

void restore (Fixture& fixture, const std::uint8_t* data, std::size_t size)
{
    if (size > 0 && data[0] == '<')
    {
        fixture.instance->setStateInformation (data, (int) std::min<std::size_t> (size, 0x7fffffff));
        return;
    }
    // Read only; it lives on this stack, so the references taken on it only count.
    Steinberg::MemoryStream stream (const_cast<std::uint8_t*> (data), (Steinberg::TSize) size);
    fixture.component->setState (&stream);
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

    restore (fixture, data, size);
    requireParametersInRange (instance);
    requireWithin (VespraTest::render (instance, midi, 1536), 1.0f);
    return 0;
}
