/*
 * Checks the processor as a host sees it: buses, preparation, block counting and above all the
 * life of the loaded sample. setSample swaps the sample in and puts the old one on a retired list,
 * still referenced, because a block in progress may be using it. The timer callback frees it once
 * two blocks have finished since the swap, or at its ninth tick if no audio runs. The tests call
 * that callback by hand and read reference counts, so their order of setSample, runBlock and tick
 * is what decides the outcome.
 */
#include "PluginProcessor.h"
#include "ParamIndex.h"

#include "TrackedSample.h"

#include <gtest/gtest.h>

#include <limits>

#include <array>
#include <functional>
#include <iterator>

namespace
{
using Layout = juce::AudioProcessor::BusesLayout;

Layout layoutOf (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output)
{
    Layout layout;
    layout.inputBuses.add (input);
    layout.outputBuses.add (output);
    return layout;
}

void runBlock (VespraProcessor& processor, int numFrames)
{
    juce::AudioBuffer<float> buffer (2, numFrames);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

// Calls through the juce::Timer base, where timerCallback is public. Ticks made this way come at
// exact points between blocks.
void tick (VespraProcessor& processor, int times = 1)
{
    for (int i = 0; i < times; ++i)
        static_cast<juce::Timer&> (processor).timerCallback();
}

// The default argument is evaluated at each call, so each call without one makes a new sample. The
// returned pointer takes the first reference, which makes the count 1 while nobody else holds it.
Vespra::SampleData::Ptr makeSample (Vespra::SampleData* sample = new Vespra::SampleData())
{
    sample->buffer.setSize (1, 16);
    sample->buffer.clear();
    return sample;
}
} // namespace

TEST (VespraProcessor, PresentsItsIdentityAndBuses)
{
    VespraProcessor processor;
    EXPECT_EQ (processor.getName(), "Vespra 26");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 10.0);

    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (processor.getBus (true, 0)->isEnabled());
}

TEST (VespraProcessor, AcceptsAStereoOutputWithAnyUsualInput)
{
    VespraProcessor processor;
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto mono = juce::AudioChannelSet::mono();
    const auto disabled = juce::AudioChannelSet::disabled();

    struct Case
    {
        juce::AudioChannelSet input, output;
        bool accepted;
    };
    // The output has to be stereo; the input may be stereo, mono or disabled.
    const Case cases[] = {
        { stereo, stereo, true },
        { mono, stereo, true },
        { disabled, stereo, true },
        { stereo, mono, false },
        { stereo, disabled, false },
        { juce::AudioChannelSet::create5point1(), stereo, false },
        { stereo, juce::AudioChannelSet::create5point1(), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (processor.isBusesLayoutSupported (layoutOf (c.input, c.output)), c.accepted)
            << c.input.getDescription() << " -> " << c.output.getDescription();

    // An input bus that is absent is treated like a disabled one, but an output bus can't be left
    // out.
    Layout noInputBus;
    noInputBus.outputBuses.add (stereo);
    EXPECT_TRUE (processor.isBusesLayoutSupported (noInputBus));

    Layout noOutputBus;
    noOutputBus.inputBuses.add (stereo);
    EXPECT_FALSE (processor.isBusesLayoutSupported (noOutputBus));
}

TEST (VespraProcessor, StartsOnTheFirstProgramWithItsTrimAndNoPendingFade)
{
    VespraProcessor processor;
    EXPECT_TRUE (processor.fadeRequest.load()); // raised by the first program change
    // Preparing clears the request, so playback doesn't open with a fade.
    processor.prepareToPlay (44100.0, 512);

    EXPECT_FALSE (processor.fadeRequest.load());
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_FLOAT_EQ (processor.getTrim(), 0.836f);
}

TEST (VespraProcessor, PreparesForAnyRateAndBlockSize)
{
    struct Case
    {
        double rate;
        int block;
        int recorderFrames;
    };
    // The recorder holds 60 seconds at each rate: 44100 x 60 = 2646000 frames.
    const Case cases[] = {
        { 8000.0, 1, 480000 },
        { 44100.0, 16, 2646000 },
        { 48000.0, 1024, 2880000 },
        { 96000.0, 4096, 5760000 },
        { 192000.0, 33, 11520000 },
    };

    // One processor goes through all the rates, so a second prepareToPlay has to replace what the
    // first set up.
    VespraProcessor processor;
    for (const auto& c : cases)
    {
        processor.prepareToPlay (c.rate, c.block);
        EXPECT_EQ (processor.recorder.capacity(), c.recorderFrames) << c.rate;
        EXPECT_EQ (processor.recorder.buffer.getNumChannels(), 2);

        // Blocks shorter and longer than announced, and empty ones, all run.
        for (int frames : { 0, 1, c.block, c.block + 100, 4 * c.block })
        {
            juce::AudioBuffer<float> buffer (2, frames);
            buffer.clear();
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
            EXPECT_EQ (buffer.getNumSamples(), frames);
            EXPECT_TRUE (midi.isEmpty());
        }
    }
}

// A host that announces a rate no audio device runs at, or a block no host
// sends, must not take the plug-in down: it plays as at 44.1 kHz, finite and
// within full scale.
TEST (VespraProcessor, ARateThatCannotBeGivesFiniteSoundAsAt44100)
{
    for (const double rate : { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1.0e12 })
    {
        VespraProcessor processor;
        // The block size is the largest int, so buffers can't be sized by it as given. The
        // capacity below is 60 seconds at 44100 Hz, which shows the rate that was fallen back to.
        processor.prepareToPlay (rate, std::numeric_limits<int>::max());
        EXPECT_EQ (processor.recorder.capacity(), 2646000) << rate;

        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
        float peak = 0.0f;
        // 40 blocks of 256 are 10240 frames, about 0.23 seconds at 44100 Hz. The note-on goes out
        // in the first block only and is held from then on.
        for (int block = 0; block < 40; ++block)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
            midi.clear();
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                {
                    ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << rate;
                    peak = std::max (peak, std::abs (buffer.getSample (ch, i)));
                }
        }
        EXPECT_LE (peak, 1.0f) << rate;
        // Silence is finite and within full scale as well, so the note must also be heard.
        EXPECT_GT (peak, 1.0e-3f) << rate;
    }
}

TEST (VespraProcessor, CountsEveryBlock)
{
    VespraProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    const auto before = processor.blocksDone.load();
    runBlock (processor, 256);
    runBlock (processor, 0);
    EXPECT_EQ (processor.blocksDone.load(), before + 2);
}

//==============================================================================
TEST (VespraProcessor, SetSamplePublishesAndRetiresTheOldOne)
{
    VespraProcessor processor;
    auto first = makeSample();
    processor.setSample (first);
    EXPECT_EQ (processor.currentSample(), first);
    // There was no earlier sample, and a null one isn't put on the list.
    EXPECT_EQ (processor.numRetiredSamples(), 0);

    processor.setSample (nullptr);
    EXPECT_EQ (processor.currentSample(), nullptr);
    EXPECT_EQ (processor.numRetiredSamples(), 1);
    EXPECT_GT (first->getReferenceCount(), 1); // still held for the audio thread
}

TEST (VespraProcessor, TheTimerBuildsKeepLengthsPrimingForEachPreparedRate)
{
    VespraProcessor processor;
    processor.setParameterValue (Vespra::ParamIndex::smpKeepLength, 1.0f);
    processor.setSample (makeSample());
    for (const double rate : { 48000.0, 96000.0 })
    {
        processor.prepareToPlay (rate, 64);
        // This would fail for 96000 if the priming built for 48000 were still offered, so each
        // prepareToPlay has to drop the previous one. One tick then has to be enough to build the
        // next.
        EXPECT_FALSE (processor.hasSharedPriming()) << "prepareToPlay leaves the build to the timer, at " << rate;
        tick (processor);
        EXPECT_TRUE (processor.hasSharedPriming()) << rate;
    }
}

TEST (VespraProcessor, SettingTheCurrentSampleAgainRetiresOneReferenceAndKeepsIt)
{
    VespraProcessor processor;
    auto sample = makeSample();
    processor.setSample (sample);
    // The current sample and the retired entry are then the same object, counted twice. Freeing
    // the entry gives back one reference and leaves the sample loaded.
    processor.setSample (sample);
    EXPECT_EQ (processor.currentSample(), sample);
    EXPECT_EQ (processor.numRetiredSamples(), 1);

    tick (processor, 9);
    EXPECT_EQ (processor.numRetiredSamples(), 0);
    EXPECT_EQ (processor.currentSample(), sample);
}

TEST (VespraProcessor, FreesARetiredSampleTwoBlocksAfterItWasReplaced)
{
    VespraProcessor processor;
    processor.prepareToPlay (44100.0, 64);
    auto sample = makeSample();
    processor.setSample (sample);
    processor.setSample (nullptr);

    runBlock (processor, 64);
    tick (processor);
    // The first block to finish after a swap may have begun before it and still read the old
    // sample; the second can't have.
    EXPECT_EQ (processor.numRetiredSamples(), 1) << "only one block has finished";

    runBlock (processor, 64);
    tick (processor);
    EXPECT_EQ (processor.numRetiredSamples(), 0);
    EXPECT_EQ (sample->getReferenceCount(), 1); // only this test holds it now
}

TEST (VespraProcessor, FreesARetiredSampleAtTheNinthTickWithoutAudio)
{
    VespraProcessor processor;
    auto sample = makeSample();
    processor.setSample (sample);
    processor.setSample (makeSample());

    tick (processor, 8);
    EXPECT_EQ (processor.numRetiredSamples(), 1);
    tick (processor);
    EXPECT_EQ (processor.numRetiredSamples(), 0);
    EXPECT_EQ (sample->getReferenceCount(), 1);
}

TEST (VespraProcessor, KeepsRetiredSamplesInOrderUntilEachIsDue)
{
    VespraProcessor processor;
    processor.prepareToPlay (44100.0, 64);
    auto first = makeSample();
    auto second = makeSample();
    processor.setSample (first);
    processor.setSample (second); // first retired at block 0
    runBlock (processor, 64);
    processor.setSample (nullptr); // second retired at block 1
    runBlock (processor, 64);

    // Two blocks are done: for first that is 2 - 0 = 2, which is due, and for second 2 - 1 = 1,
    // which isn't. One tick is far from the ninth, so the block count alone decides.
    tick (processor);
    EXPECT_EQ (processor.numRetiredSamples(), 1);
    EXPECT_EQ (first->getReferenceCount(), 1);
    EXPECT_GT (second->getReferenceCount(), 1);
}

TEST (VespraProcessor, ReleasesRetiredSamplesWhenDestroyed)
{
    auto sample = makeSample();
    {
        VespraProcessor processor;
        processor.setSample (sample);
        // Leaves one sample current and the other retired when the processor goes, and no tick
        // comes in between.
        processor.setSample (makeSample());
    }
    EXPECT_EQ (sample->getReferenceCount(), 1);
}

// Saving the state keeps a copy of the sample's sound for the next save; that
// copy never keeps a replaced sample alive past the tick that frees it.
TEST (VespraProcessor, FreesAReplacedSampleThatWentIntoStateSaves)
{
    const struct
    {
        const char* name;
        std::function<void (VespraProcessor&)> replace;
        bool freedByTicks; // else when the processor goes
    } cases[] = {
        { "removed", [] (VespraProcessor& p)
          { p.setSample (nullptr); },
          true },
        { "replaced", [] (VespraProcessor& p)
          { p.setSample (makeSample()); },
          true },
        { "replaced, saved again", [] (VespraProcessor& p)
          {
              p.setSample (makeSample());
              juce::MemoryBlock state;
              p.getStateInformation (state);
          },
          true },
        { "removed by a restore", [] (VespraProcessor& p)
          {
              // A state saved without a sample removes the loaded one when restored, so here the
              // swap comes from setStateInformation and not from a direct setSample.
              VespraProcessor withoutSample;
              juce::MemoryBlock state;
              withoutSample.getStateInformation (state);
              p.setStateInformation (state.getData(), (int) state.getSize());
          },
          true },
        { "kept until the processor goes", [] (VespraProcessor&) {}, false },
    };
    // Flags that outlive every case: a sample kept too long may go later.
    std::array<std::atomic<bool>, std::size (cases)> freedFlags{};
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        auto& freed = freedFlags[i];
        {
            VespraProcessor processor;
            // No pointer is kept here, unlike in the tests above: a reference of the test's own
            // would hold the sample alive and the flag down.
            processor.setSample (makeSample (new VespraTest::TrackedSample (freed)));
            // The second save runs with the copy of the first already there, and both must write
            // the sound.
            for (int save = 0; save < 2; ++save)
            {
                juce::MemoryBlock state;
                processor.getStateInformation (state);
                const auto document = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
                ASSERT_TRUE (document != nullptr && document->getChildByName ("Sample") != nullptr) << c.name;
                ASSERT_TRUE (document->getChildByName ("Sample")->hasAttribute ("flac")) << c.name;
            }

            c.replace (processor);
            tick (processor, 9);
            // In the last case nothing is replaced: the sample is current, ticks don't touch it,
            // and it goes with the processor.
            EXPECT_EQ (freed.load(), c.freedByTicks) << c.name;
        }
        EXPECT_TRUE (freed.load()) << c.name;
    }
}

TEST (VespraProcessor, HandsSamplesOverSafelyFromAnotherThread)
{
    // A host may restore its state on a thread of its own while the message
    // thread's timer retires samples.
    VespraProcessor processor;
    processor.prepareToPlay (44100.0, 64);
    std::atomic<bool> done{ false };
    // The restorer swaps samples while this thread plays both the audio thread and the timer, so
    // setSample overlaps with processBlock and with the retiring.
    std::thread restorer ([&]
                          {
        for (int i = 0; i < 2000; ++i)
            processor.setSample (makeSample());
        // Set last, so the loop below keeps rendering and ticking for as long as swaps can happen.
        done = true; });
    while (!done)
    {
        runBlock (processor, 64);
        tick (processor);
    }
    restorer.join();
    // The last swaps may have come after the last block, so the rest of the list is cleared by
    // ticks alone.
    tick (processor, 9);
    EXPECT_EQ (processor.numRetiredSamples(), 0);
    EXPECT_NE (processor.currentSample(), nullptr);
}

TEST (VespraProcessor, LoadSampleFileKeepsTheCurrentSampleOnFailure)
{
    VespraProcessor processor;
    auto sample = makeSample();
    processor.setSample (sample);

    juce::String error;
    const auto missing = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no-such-file.xyz");
    EXPECT_FALSE (processor.loadSampleFile (missing, error));
    // The message carries the file's name without its folder.
    EXPECT_EQ (error, "Vespra can't read no-such-file.xyz.");
    EXPECT_EQ (processor.currentSample(), sample);
    // A load that fails doesn't reach the swap, so nothing is replaced and nothing retired.
    EXPECT_EQ (processor.numRetiredSamples(), 0);
}
