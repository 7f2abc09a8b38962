/*
 * Sends the hosted plug-in blocks larger than it was prepared for, and process calls with broken
 * counts or pointers. The first test renders the same notes through two instances, one in a single
 * block and one in prepared-size blocks, and requires identical samples. The second spoils one
 * field of an otherwise valid call, expects a refusal, then plays a note to show that the instance
 * still works.
 */
#include "HostedVespra.h"
#include "TestPlayHead.h"

#include <gtest/gtest.h>

#include <functional>

// Audio blocks that hosts should not send, through the VST3 wrapper.
using namespace VespraTest;

namespace
{
constexpr double rate = 44100.0;

struct Oversized
{
    int preparedFrames, blockFrames;
};

void PrintTo (const Oversized& o, std::ostream* os) { *os << o.blockFrames << " frames prepared for " << o.preparedFrames; }

class OversizedBlock : public ::testing::TestWithParam<Oversized>
{
};

// Each block size is a whole multiple of its prepared size, giving 128, 10 and 2048 pieces, so the
// comparison render has no short last block.
const Oversized oversizedBlocks[] = { { 64, 8192 }, { 100, 1000 }, { 1, 2048 } };
} // namespace

// The sequencers follow the host's playing transport, so each piece must see
// the play position at its own start, and each note must fall in its own piece.
TEST_P (OversizedBlock, SoundsAsInBlocksOfThePreparedSize)
{
    // Plain names, not a structured binding: clang 14 cannot capture one.
    const int prepared = GetParam().preparedFrames;
    const int frames = GetParam().blockFrames;
    auto whole = hostedVespra();
    auto inBlocks = hostedVespra();
    ASSERT_NE (whole, nullptr);
    ASSERT_NE (inBlocks, nullptr);

    // Each instance has its own play head because only the second one is moved. The first stays at
    // quarter 0 for the whole block, so later positions within it must be worked out from the
    // tempo.
    TestPlayHead wholeHead, blocksHead;
    wholeHead.position = blocksHead.position = TestPlayHead::at (120.0, 0.0);
    whole->setPlayHead (&wholeHead);
    inBlocks->setPlayHead (&blocksHead);
    whole->prepareToPlay (rate, prepared);
    inBlocks->prepareToPlay (rate, prepared);

    // The events fall at different places within the pieces. With 8192 frames in pieces of 64, the
    // second note starts at frame 2730, 42 frames into piece 42, and the last note-off falls on
    // the final frame of the final piece.
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.9f), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 67, 0.7f), frames / 3);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), frames / 2 + 1);
    midi.addEvent (juce::MidiMessage::noteOff (1, 67), frames - 1);

    const auto once = render (*whole, midi, frames, frames);
    // Block 0 plays at the starting position, so the head moves only from block 1 on. At 64 frames
    // a step is 64 / 44100 x 120 / 60, about 0.0029 quarters.
    const auto blocks = render (*inBlocks, midi, frames, prepared, [&] (int block)
                                { if (block > 0) blocksHead.advance (prepared, rate); });

    EXPECT_TRUE (allFinite (once));
    // Two silent renders would also be equal, so the sound must be shown to be there first.
    EXPECT_GT (once.getMagnitude (0, 0, frames), 1.0e-3f);
    float difference = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < frames; ++i)
            difference = std::max (difference, std::abs (once.getSample (ch, i) - blocks.getSample (ch, i)));
    // No tolerance is allowed: a note or sequencer step that is a single frame late would show.
    EXPECT_EQ (difference, 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Pieces, OversizedBlock, ::testing::ValuesIn (oversizedBlocks));

//==============================================================================
namespace
{
struct HostileCall
{
    const char* name;
    // Changes one field of a valid call in place, so a refusal can be traced to that field.
    std::function<void (Steinberg::Vst::ProcessData&)> spoil;
};

void PrintTo (const HostileCall& call, std::ostream* os) { *os << call.name; }

class HostileProcessCall : public ::testing::TestWithParam<HostileCall>
{
};

const HostileCall hostileCalls[] = {
    { "negative frame count", [] (auto& data)
      { data.numSamples = -512; } },
    { "negative input bus count", [] (auto& data)
      { data.numInputs = -1; } },
    { "negative output bus count", [] (auto& data)
      { data.numOutputs = -1; } },
    { "input buses missing", [] (auto& data)
      { data.inputs = nullptr; } },
    { "output buses missing", [] (auto& data)
      { data.outputs = nullptr; } },
};

} // namespace

// Calls the plug-in's audio processor interface directly, with counts that the
// framework's host never sends.
TEST_P (HostileProcessCall, IsRefusedAndThePlugInKeepsPlaying)
{
    using namespace Steinberg;
    auto instance = hostedVespra();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (rate, 512);

    auto* component = vst3ComponentOf (*instance);
    ASSERT_NE (component, nullptr);
    // A successful queryInterface adds a reference, which the release after the process call gives
    // back.
    Vst::IAudioProcessor* processor = nullptr;
    ASSERT_EQ (component->queryInterface (Vst::IAudioProcessor::iid, (void**) &processor), kResultOk);

    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    // Input and output share these channel pointers, so the call describes in-place processing.
    float* channels[] = { buffer.getWritePointer (0), buffer.getWritePointer (1) };
    Vst::AudioBusBuffers input, output;
    input.numChannels = output.numChannels = 2;
    input.channelBuffers32 = output.channelBuffers32 = channels;

    Vst::ProcessData data;
    data.numSamples = 512;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &input;
    data.outputs = &output;
    // Spoiling must come last, or the valid values set above would overwrite the bad one.
    GetParam().spoil (data);
    EXPECT_EQ (processor->process (data), kInvalidArgument);
    processor->release();

    // A refused call must leave the instance usable: the note has to be finite and audible without
    // preparing again here.
    const auto note = playNote (*instance);
    EXPECT_TRUE (allFinite (note));
    EXPECT_GT (note.getRMSLevel (0, 0, note.getNumSamples()), 1.0e-3f);
}

INSTANTIATE_TEST_SUITE_P (Refused, HostileProcessCall, ::testing::ValuesIn (hostileCalls));
