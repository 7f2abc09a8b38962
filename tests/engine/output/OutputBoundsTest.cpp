// The output stays finite and within +-1 whatever reaches it, played as a
// musician would: sound files whose samples overflow the engine's arithmetic,
// in tape mode and in Keep Length.

#include "ParamIndex.h"
#include "RenderHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VespraTest;

namespace
{
namespace P = Vespra::ParamIndex;

struct SoundFileCase
{
    const char* file;
    bool keepLength;
};

void PrintTo (const SoundFileCase& c, std::ostream* out) { *out << c.file << (c.keepLength ? " in Keep Length" : " in tape mode"); }

/** Only the sampler, fully into both choruses, looping, through a dry chain. */
std::unique_ptr<VespraProcessor> samplerOnly (bool keepLength)
{
    auto processor = makeProcessor();
    muteSources (*processor);
    makeOutputDry (*processor);
    setParams (*processor, { { P::smpKeepLength, keepLength ? 1.0f : 0.0f }, { P::smpLeft, 10.0f }, { P::smpLeft + 1, 10.0f }, { P::smpLoop, 1.0f } });
    return processor;
}

/** Frames that are not finite or beyond +-1, on either channel. */
int outOfBounds (const juce::AudioBuffer<float>& out)
{
    int count = 0;
    for (int ch = 0; ch < out.getNumChannels(); ++ch)
        for (int i = 0; i < out.getNumSamples(); ++i)
            count += std::abs (out.getSample (ch, i)) <= 1.0f ? 0 : 1;
    return count;
}

/** The level of a held middle C, after the previous notes were silenced and
    half a second has passed. */
float levelOfTheNextNote (VespraProcessor& processor)
{
    juce::MidiBuffer silence;
    silence.addEvent (juce::MidiMessage::allSoundOff (1), 0);
    render (processor, silence, 22050);

    juce::MidiBuffer note;
    note.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    const auto out = render (processor, note, 22050);
    EXPECT_EQ (outOfBounds (out), 0);
    return out.getRMSLevel (0, 2205, 22050 - 2205);
}
} // namespace

class OutputBoundsForSoundFiles : public ::testing::TestWithParam<SoundFileCase>
{
};

// Samples near the largest float overflowed inside the stretcher and the
// sends; the NaN then stayed in the output chain until the next prepare.
TEST_P (OutputBoundsForSoundFiles, AChordOfTheFileSoundsWithinBoundsAndTheNextSampleSoundsAsUsual)
{
    const auto& c = GetParam();
    auto processor = samplerOnly (c.keepLength);
    juce::String error;
    ASSERT_TRUE (processor->loadSampleFile (juce::File (VESPRA_TEST_DATA).getChildFile ("regressions").getChildFile (c.file), error)) << error;

    juce::MidiBuffer chord;
    for (const int note : { 24, 48, 60, 72, 96, 120 })
        chord.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), 0);
    const auto out = render (*processor, chord, 44100);
    EXPECT_EQ (outOfBounds (out), 0);
    EXPECT_GT (out.getRMSLevel (0, 4410, 44100 - 4410), 0.1f) << "the chord sounds";

    processor->setSample (makeSample (44100));
    auto fresh = samplerOnly (c.keepLength);
    fresh->setSample (makeSample (44100));
    const float expected = levelOfTheNextNote (*fresh);
    ASSERT_GT (expected, 0.01f);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (levelOfTheNextNote (*processor)), juce::Decibels::gainToDecibels (expected), 0.5f);
}

INSTANTIATE_TEST_SUITE_P (Regressions,
                          OutputBoundsForSoundFiles,
                          ::testing::Values (SoundFileCase{ "keep-length-nan.wav", true },
                                             SoundFileCase{ "keep-length-nan.wav", false },
                                             SoundFileCase{ "tape-nan.wav", true },
                                             SoundFileCase{ "tape-nan.wav", false }));
