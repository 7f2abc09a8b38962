// Every shipped patch, played as a musician first meets it: one held middle C.
// Their loudness against each other is the trims tool's check (vespra-trims
// --check, run by CTest as FactoryLoudness).

#include "RenderHelpers.h"
#include "SignalMeasures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr int holdFrames = 2 * (int) sampleRate;
constexpr int releaseFrames = (int) sampleRate;

// The output stage's tanh gives 0.7 for an input of 0.867: below that it bends
// a peak by less than 2 dB, so a single note stays out of the soft clip.
constexpr float kneeLevel = 0.7f;
constexpr float audibleRms = 0.001f; // -60 dBFS over the hold

struct Program
{
    int index;
};

void PrintTo (const Program& program, std::ostream* os)
{
    *os << program.index << " " << Vespra::factoryPatches()[(size_t) program.index].name;
}

std::vector<Program> everyProgram()
{
    std::vector<Program> programs;
    for (int i = 0; i < (int) Vespra::factoryPatches().size(); ++i)
        programs.push_back ({ i });
    return programs;
}

/** One program holding middle C at full velocity, then releasing it. */
class FactoryPatch : public ::testing::TestWithParam<Program>
{
protected:
    juce::AudioBuffer<float> renderHeldMiddleC()
    {
        auto processor = VespraTest::makeProcessor (sampleRate, blockSize);
        processor->setCurrentProgram (GetParam().index);
        processor->prepareToPlay (sampleRate, blockSize); // start on the patch, without the change's fade

        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 0);
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), holdFrames);
        return VespraTest::render (*processor, midi, holdFrames + releaseFrames, blockSize);
    }
};

bool allFinite (const juce::AudioBuffer<float>& audio)
{
    const auto finite = [] (float x)
    { return std::isfinite (x); };
    return std::all_of (audio.getReadPointer (0), audio.getReadPointer (0) + audio.getNumSamples(), finite)
           && std::all_of (audio.getReadPointer (1), audio.getReadPointer (1) + audio.getNumSamples(), finite);
}
} // namespace

TEST_P (FactoryPatch, SoundsOnAHeldMiddleCWithinTheKnee)
{
    const auto out = renderHeldMiddleC();

    ASSERT_TRUE (allFinite (out));
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_LE (VespraTest::peakOf (out.getReadPointer (ch), out.getNumSamples()), kneeLevel) << "channel " << ch;
        EXPECT_GT (VespraTest::rmsOf (out.getReadPointer (ch), holdFrames), audibleRms) << "channel " << ch;
    }
}

INSTANTIATE_TEST_SUITE_P (Shipped, FactoryPatch, ::testing::ValuesIn (everyProgram()));

TEST (FactoryPatches, AreDistinct)
{
    // No two patches share their values: each is a sound of its own.
    const auto& bank = Vespra::factoryPatches();
    for (size_t a = 0; a < bank.size(); ++a)
        for (size_t b = a + 1; b < bank.size(); ++b)
            EXPECT_NE (bank[a].values, bank[b].values) << bank[a].name << " and " << bank[b].name;
}
