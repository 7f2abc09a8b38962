// libFuzzer target: any bytes as a patch file (.vespra) loaded by the
// processor. A loaded patch leaves the processor sound; a refused one leaves
// it exactly as it was.

#include "FuzzSupport.h"

#include <vector>

using namespace VespraFuzz;

namespace
{
struct Fixture
{
    Fixture() { processor.prepareToPlay (44100.0, 512); }

    juce::ScopedJuceInitialiser_GUI framework;
    VespraProcessor processor;
};

/** What a patch file sets: every parameter, the trim and the program's name. */
struct Patch
{
    explicit Patch (VespraProcessor& processor)
        : trim (processor.getTrim()), name (processor.getProgramName (processor.getCurrentProgram()))
    {
        for (auto* raw : processor.params)
            values.push_back (raw->load());
    }

    bool operator== (const Patch& other) const { return values == other.values && trim == other.trim && name == other.name; }

    std::vector<float> values;
    float trim;
    juce::String name;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static Fixture fixture;
    auto& processor = fixture.processor;

    const Patch before (processor);
    if (!processor.loadPatchFile (asFile (data, size, ".vespra")))
        require (Patch (processor) == before);
    requireSound (processor);
    return 0;
}
