// libFuzzer target: any bytes as a patch file (.vespra) loaded by the
// processor. A loaded patch leaves the processor sound; a refused one leaves
// it exactly as it was.

#include "FuzzSupport.h"

using namespace VespraFuzz;

namespace
{
struct Fixture
{
    Fixture() { processor.prepareToPlay (44100.0, 512); }

    juce::ScopedJuceInitialiser_GUI framework;
    VespraProcessor processor;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static Fixture fixture;
    auto& processor = fixture.processor;

    const Snapshot before (processor);
    if (!processor.loadPatchFile (asFile (data, size, ".vespra")))
        require (Snapshot (processor) == before);
    requireSound (processor);
    return 0;
}
