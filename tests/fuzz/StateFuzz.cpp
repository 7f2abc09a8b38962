// libFuzzer target: any bytes as a host state. Every input must leave the
// processor sound (parameters finite and in range, trim and program in range),
// and what it then saves must restore to exactly the same state.

#include "PluginProcessor.h"

#include <cmath>
#include <cstdint>

namespace
{
struct Fixture
{
    Fixture() { processor.prepareToPlay (44100.0, 512); }

    juce::ScopedJuceInitialiser_GUI framework;
    VespraProcessor processor;
};

void require (bool condition)
{
    if (!condition)
        __builtin_trap();
}

void requireSound (VespraProcessor& processor)
{
    for (auto* param : processor.getParameters())
    {
        const auto value = param->getValue();
        require (std::isfinite (value) && value >= 0.0f && value <= 1.0f);
    }
    for (auto* raw : processor.params)
        require (std::isfinite (raw->load()));

    require (processor.getTrim() >= 0.01f && processor.getTrim() <= 100.0f);
    require (juce::isPositiveAndBelow (processor.getCurrentProgram(), processor.getNumPrograms()));
}

juce::MemoryBlock saved (VespraProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

/** Frees replaced samples as the processor's timer would with no audio running. */
void releaseRetiredSamples (VespraProcessor& processor)
{
    for (int tick = 0; tick < 9; ++tick)
        static_cast<juce::Timer&> (processor).timerCallback();
}
} // namespace

// libFuzzer's entry point, called with each input.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static Fixture fixture;
    auto& processor = fixture.processor;

    processor.setStateInformation (data, (int) std::min<std::size_t> (size, 0x7fffffff));
    requireSound (processor);

    const auto first = saved (processor);
    processor.setStateInformation (first.getData(), (int) first.getSize());
    require (saved (processor) == first);

    releaseRetiredSamples (processor);
    return 0;
}
