// libFuzzer target: any bytes as a host state. Every input must leave the
// processor sound (parameters finite and in range, trim and program in range),
// and after an input that changed it, what it then saves must restore to
// exactly the same state.

#include "FuzzSupport.h"

using namespace VespraFuzz;
using VespraTest::sameBytes;

namespace
{
struct Fixture
{
    Fixture() { processor.prepareToPlay (44100.0, 512); }

    juce::ScopedJuceInitialiser_GUI framework;
    VespraProcessor processor;
};

juce::MemoryBlock saved (VespraProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static Fixture fixture;
    auto& processor = fixture.processor;

    const Snapshot before (processor);
    processor.setStateInformation (data, (int) std::min<std::size_t> (size, 0x7fffffff));
    requireSound (processor);
    if (Snapshot (processor) == before)
        return 0;

    const auto first = saved (processor);
    processor.setStateInformation (first.getData(), (int) first.getSize());
    require (sameBytes (saved (processor), first));

    releaseRetiredSamples (processor);
    return 0;
}
