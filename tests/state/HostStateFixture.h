#pragma once

#include "ParamLookup.h"
#include "RenderHelpers.h"
#include "ScratchFolder.h"
#include "StateBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

// The host-state tests' fixture: a processor whose state is saved, and one to
// restore it into.
namespace VespraTest
{
// The largest error a 24-bit FLAC copy may add: half a step of 2^-23, and some.
constexpr float flacTolerance = 1.0f / 8388608.0f;

inline float valueOf (VespraProcessor& processor, const char* id)
{
    return processor.params[(size_t) paramIndex (id)]->load();
}

/** A saved block changed through its document. */
inline juce::MemoryBlock edited (const juce::MemoryBlock& block, const std::function<void (juce::XmlElement&)>& edit)
{
    auto document = documentOf (block);
    edit (*document);
    return blockOf (*document);
}

/** Every parameter finite and within its range, trim and program within theirs,
    and a block with a note renders finite output. */
inline void expectSound (VespraProcessor& processor)
{
    for (int i = 0; i < Vespra::numParams; ++i)
    {
        const auto& def = Vespra::paramDef (i);
        const auto value = processor.params[(size_t) i]->load();
        EXPECT_TRUE (std::isfinite (value) && value >= def.min && value <= def.max) << def.id << " " << value;
    }
    EXPECT_TRUE (processor.getTrim() >= 0.01f && processor.getTrim() <= 100.0f);
    EXPECT_TRUE (juce::isPositiveAndBelow (processor.getCurrentProgram(), processor.getNumPrograms()));

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    const auto out = render (processor, midi, 2048);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (out.getSample (ch, i)));
}

/** A source processor with everything a state carries set away from its
    defaults, and a prepared target to restore into. */
class HostStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        source->setCurrentProgram (savedProgram);
        source->changeProgramName (savedProgram, "Saved Pad");
        source->setParameterValue (paramIndex ("harm3"), 7.25f);
        source->setParameterValue (paramIndex ("fmType"), 4.0f);
        source->setParameterValue (paramIndex ("volume"), 3.5f);
        source->setParameterValue (paramIndex ("smpRoot"), 72.0f);
        source->setParameterValue (paramIndex ("smpLoop"), 2.0f);
        source->setTrim (3.5f);

        auto sample = sineSample (24000);
        sample->name = "Saved sine";
        sample->path = scratch.folder.getChildFile ("gone.wav").getFullPathName();
        source->setSample (sample);

        block = savedState (*source);
    }

    /** Block -> document -> edit -> block -> restored into target. */
    void restoreEdited (const std::function<void (juce::XmlElement&)>& edit)
    {
        restore (*target, edited (block, edit));
    }

    ScratchFolder scratch;
    std::unique_ptr<VespraProcessor> source = makeProcessor();
    std::unique_ptr<VespraProcessor> target = makeProcessor();
    const int lastProgram = source->getNumPrograms() - 1;
    const int savedProgram = std::min (5, lastProgram); // not 0 once the bank has programs
    juce::MemoryBlock block;
};
} // namespace VespraTest
