/*
 * Turns fuzz input into a file and checks what the processor holds or renders afterwards, trapping
 * through require as soon as a rule is broken. A Snapshot taken before an input and another taken
 * after it show whether anything restorable changed.
 */
#include "FuzzSupport.h"

#include <cmath>

namespace
{
struct ScratchFolder
{
    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }

    const juce::File folder = juce::File::createTempFile ("vespra-fuzz");
};
} // namespace

namespace VespraFuzz
{
juce::File asFile (const std::uint8_t* data, std::size_t size, const char* extension)
{
    // Made on the first call and deleted at normal exit; a trap skips the destructor, so the
    // folder then stays on disk.
    static const ScratchFolder scratch;
    const auto file = scratch.folder.getChildFile ("input").withFileExtension (extension);
    file.replaceWithData (data, size);
    return file;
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

void requireWithin (const juce::AudioBuffer<float>& buffer, float limit)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const auto* samples = buffer.getReadPointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            require (std::abs (samples[i]) <= limit); // false for not-a-number too
    }
}

// The program number initialises the name, so program must stay declared before programName in the
// struct.
Snapshot::Snapshot (VespraProcessor& processor)
    : trim (processor.getTrim()), program (processor.getCurrentProgram()), programName (processor.getProgramName (program)), sample (processor.currentSample())
{
    for (auto* raw : processor.params)
        values.push_back (raw->load());
}

bool Snapshot::operator== (const Snapshot& other) const
{
    // Floats are compared exactly, so a NaN among the values makes a snapshot unequal even to
    // itself.
    return values == other.values && trim == other.trim && program == other.program
           && programName == other.programName && sample == other.sample;
}

void releaseRetiredSamples (VespraProcessor& processor)
{
    // juce::Timer declares timerCallback public, so calling through the base needs neither a
    // running message loop nor access to the processor's override.
    for (int tick = 0; tick < 9; ++tick)
        static_cast<juce::Timer&> (processor).timerCallback();
}
} // namespace VespraFuzz
