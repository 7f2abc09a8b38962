// The processor rendering on an audio thread of its own while the message
// thread does what a host and a person do meanwhile. Run under the thread
// sanitizer, this is where a race between the two threads shows.

#include "ParamIndex.h"
#include "RenderHelpers.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace VespraTest;

namespace
{
namespace P = Vespra::ParamIndex;

/** Renders blocks of 256 frames with notes coming and going until stopped,
    counting the blocks and the frames that are not finite or beyond +-1. */
class AudioThread
{
public:
    explicit AudioThread (VespraProcessor& p)
        : processor (p), thread ([this]
                                 { run(); }) {}

    ~AudioThread() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    int blocks() const { return blockCount.load(); }
    int framesOutOfBounds() const { return outOfBounds.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (int block = 0; running; ++block)
        {
            buffer.clear();
            midi.clear();
            const int note = 36 + (block * 7) % 60;
            midi.addEvent (block % 2 == 0 ? juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, note), 0);
            processor.processBlock (buffer, midi);
            outOfBounds += countOutOfBounds (buffer);
            ++blockCount;
        }
    }

    static int countOutOfBounds (const juce::AudioBuffer<float>& buffer)
    {
        int count = 0;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                count += std::abs (buffer.getSample (ch, i)) <= 1.0f ? 0 : 1;
        return count;
    }

    VespraProcessor& processor;
    std::atomic<bool> running{ true };
    std::atomic<int> blockCount{ 0 };
    std::atomic<int> outOfBounds{ 0 };
    std::thread thread;
};

void tick (VespraProcessor& processor, int times = 1)
{
    for (int i = 0; i < times; ++i)
        static_cast<juce::Timer&> (processor).timerCallback();
}

/** One of the things the message thread does while the audio thread renders. */
void messageThreadStep (VespraProcessor& processor, int step, const juce::MemoryBlock& state, const juce::File& patch)
{
    switch (step % 5)
    {
        case 0:
            processor.setStateInformation (state.getData(), (int) state.getSize());
            break;
        case 1:
        {
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            break;
        }
        case 2:
            processor.setCurrentProgram (step % processor.getNumPrograms());
            break;
        case 3:
            processor.loadPatchFile (patch);
            break;
        default:
            processor.setSample (makeSample (2000 + step, 44100.0, 50 + step % 100));
            break;
    }
    processor.setParameterValue (P::smpKeepLength, (float) ((step / 5) % 2));
    tick (processor);
}
} // namespace

TEST (VespraProcessorThreads, RendersSoundWhileTheMessageThreadRestoresChangesProgramsLoadsPatchesAndReplacesTheSample)
{
    auto processor = makeProcessor (44100.0, 256);
    processor->setSample (makeSample (3000));
    ScratchFolder scratch;
    const auto patch = scratch.file ("patch.vespra");
    ASSERT_TRUE (processor->savePatchFile (patch));
    juce::MemoryBlock state;
    processor->getStateInformation (state);

    AudioThread audio (*processor);
    for (int step = 0; step < 200 || audio.blocks() < 20; ++step)
        messageThreadStep (*processor, step, state, patch);
    audio.stop();

    EXPECT_GE (audio.blocks(), 20);
    EXPECT_EQ (audio.framesOutOfBounds(), 0);
    tick (*processor, 9);
    EXPECT_EQ (processor->numRetiredSamples(), 0);
}
