#pragma once

#include "PluginProcessor.h"
#include "SameBytes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// What the fuzz targets share. Every target keeps one framework and one
// processor (or plug-in) for the whole run; each input only restores or loads.

// libFuzzer's entry point, called with each input.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace VespraFuzz
{
/** Stops the run with the input kept when an invariant breaks. */
inline void require (bool condition)
{
    if (!condition)
        __builtin_trap();
}

/** The input as a file with this extension, in a scratch folder of the run.
    The same file is overwritten by the next input. */
juce::File asFile (const std::uint8_t* data, std::size_t size, const char* extension);

/** Every parameter finite and in range, the trim and program in range. */
void requireSound (VespraProcessor& processor);

/** Every frame finite and within +-limit. */
void requireWithin (const juce::AudioBuffer<float>& buffer, float limit);

/** What a host state or a patch file may set: every parameter, the trim, the
    current program and its name, and the sample. */
struct Snapshot
{
    explicit Snapshot (VespraProcessor& processor);
    bool operator== (const Snapshot& other) const;

    std::vector<float> values;
    float trim;
    int program;
    juce::String programName;
    Vespra::SampleData::Ptr sample;
};

/** Frees replaced samples as the processor's timer would with no audio running. */
void releaseRetiredSamples (VespraProcessor& processor);
} // namespace VespraFuzz
