/*
 * Drives processBlock with hand-made MIDI and play heads and measures what comes out: pitch, first
 * sounding frame, meters, sequencer steps, recordings and allocations. The timing and pitch tests
 * reduce the processor to a single partial with a 2 ms attack, so that a note's first frame and
 * frequency can be read straight from the left channel. Positions are expected to round down to
 * slices of 32 frames counted from the block's start, and events past the end to fall into the
 * last slice. State carries over from block to block, so the order of the runBlock calls in a test
 * matters.
 */
#include "AllocationCounter.h"
#include "ParamIndex.h"
#include "PluginProcessor.h"
#include "RenderHelpers.h"
#include "SignalMeasures.h"
#include "TestPlayHead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace VespraTest;
namespace P = Vespra::ParamIndex;
namespace Seq = Vespra::ParamIndex::Sequencer;

namespace
{
constexpr double rate = 44100.0;

/** Only Osc 1's fundamental sounds, at the note's own pitch, through a dry
    output chain; Env 1 opens in 2 ms and holds. */
void soloFundamental (VespraProcessor& processor)
{
    // The two helpers go first, so that whatever they write, the Osc 1 settings further down have
    // the last word.
    makeOutputDry (processor);
    muteSources (processor);
    for (int k = 0; k < 8; ++k)
        setParams (processor, { { P::harm1 + k, k == 0 ? 10.0f : 0.0f }, { P::harmEnv1 + k, 0.0f } });
    setParams (processor, { { P::osc1Octave, 0.0f }, { P::osc1Sync, 0.0f }, { P::envSync, 0.0f }, { P::env1A, -2.0f }, { P::env1A + P::Envelope::sustain, 10.0f }, { P::env1Vel, 10.0f }, { Seq::index (0, Seq::amount), 0.0f }, { P::osc1Left, 3.1f }, { P::osc1Left + 1, 3.1f } });
}

std::unique_ptr<VespraProcessor> soloProcessor (int blockSize = 512)
{
    auto processor = makeProcessor (rate, blockSize);
    soloFundamental (*processor);
    return processor;
}

// Positions are frames from the block's start and aren't checked against its length, so tests can
// place events past the end. Events at the same frame stay in the order given.
juce::MidiBuffer eventsAt (std::initializer_list<std::pair<juce::MidiMessage, int>> events)
{
    juce::MidiBuffer midi;
    for (const auto& [message, position] : events)
        midi.addEvent (message, position);
    return midi;
}

juce::MidiMessage on (int note) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) 100); }
juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note); }

/** One block of numFrames with these events, straight into processBlock. */
juce::AudioBuffer<float> runBlock (VespraProcessor& processor, int numFrames, juce::MidiBuffer midi = {})
{
    juce::AudioBuffer<float> buffer (2, numFrames);
    buffer.clear();
    // processBlock empties the MIDI buffer it is given, so midi is taken by value and the caller's
    // events survive.
    processor.processBlock (buffer, midi);
    return buffer;
}

/** Renders empty blocks until no voice is active; returns the blocks it took. */
int blocksUntilSilent (VespraProcessor& processor, int limit = 1000)
{
    for (int i = 0; i < limit; ++i)
    {
        // Checked before rendering, so a processor that is already silent gives 0. A result of at
        // least 1 therefore shows that voices were still sounding.
        if (processor.activeVoices.load() == 0)
            return i;
        runBlock (processor, 512);
    }
    // Still sounding after limit blocks. The default of 1000 is 512000 frames, about 11.6 seconds,
    // so a note left held by a lost note-off ends here.
    return -1;
}

double steadyFrequency (const juce::AudioBuffer<float>& out, int from, int to)
{
    return frequencyOf (out.getReadPointer (0) + from, to - from, rate);
}
} // namespace

TEST (ProcessorBlock, RendersAChordAudiblyWithTheFirstProgram)
{
    auto processor = makeProcessor (rate, 512);
    const auto out = render (*processor, eventsAt ({ { on (60), 0 }, { on (64), 0 }, { on (67), 0 }, { off (60), 66150 }, { off (64), 66150 }, { off (67), 66150 } }), 88200);

    const float loudness = rmsOf (out.getReadPointer (0) + 4410, 44100);
    EXPECT_GT (loudness, 0.01f);
    EXPECT_GT (rmsOf (out.getReadPointer (1) + 4410, 44100), 0.01f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (out.getSample (ch, i)) && std::abs (out.getSample (ch, i)) <= 1.0f);
}

TEST (ProcessorBlock, Note69SoundsAt440Hz)
{
    auto processor = soloProcessor();
    const auto out = render (*processor, eventsAt ({ { on (69), 0 } }), 44100);
    EXPECT_NEAR (steadyFrequency (out, 4410, 44100), 440.0, 0.01);
}

TEST (ProcessorBlock, PitchBendTakesEffectFromTheNextSliceOfTheSameBlock)
{
    // Full bend is one octave either way around 8192: 16383 gives (16383 - 8192) / 8192 = 8191 /
    // 8192 of an octave, just short of double, while 0 gives exactly half.
    for (const auto& [bendValue, ratio] : { std::pair{ 16383, std::exp2 (8191.0 / 8192.0) }, std::pair{ 0, 0.5 } })
    {
        // The whole second is a single block, so the new pitch can only come from splitting that
        // block.
        auto processor = soloProcessor (44100);
        const auto bend = juce::MidiMessage::pitchWheel (1, bendValue);
        // The bend at frame 22050 acts from the slice that starts at 22048.
        const auto out = render (*processor, eventsAt ({ { on (69), 0 }, { bend, 22050 } }), 44100, 44100);
        EXPECT_NEAR (steadyFrequency (out, 8820, 22048), 440.0, 0.01);
        EXPECT_NEAR (steadyFrequency (out, 22080, 44100), 440.0 * ratio, 0.02);
    }
}

TEST (ProcessorBlock, EventsAt31And32LandInDifferentSlices)
{
    // The first sound falls on the position rounded down to a multiple of 32: 31 gives 0 and 63
    // gives 32. With a threshold of 0 the first frame that isn't silent counts.
    for (const auto& [position, firstSound] : { std::pair{ 0, 0 }, std::pair{ 31, 0 }, std::pair{ 32, 32 }, std::pair{ 63, 32 }, std::pair{ 64, 64 } })
    {
        auto processor = soloProcessor (128);
        const auto out = runBlock (*processor, 128, eventsAt ({ { on (69), position } }));
        EXPECT_EQ (firstAbove (out.getReadPointer (0), 128, 0.0f), firstSound) << "note-on at " << position;
    }
}

TEST (ProcessorBlock, ABlockOf33FramesRunsSlicesOf32And1)
{
    auto processor = soloProcessor (33);
    const auto out = runBlock (*processor, 33, eventsAt ({ { on (69), 32 } }));
    EXPECT_EQ (firstAbove (out.getReadPointer (0), 33, 0.0f), 32);
}

TEST (ProcessorBlock, NoteOffAtOrBeyondTheBlockEndStillReleases)
{
    for (const int position : { 256, 257, 100000 })
    {
        auto processor = soloProcessor (256);
        runBlock (*processor, 256, eventsAt ({ { on (69), 0 }, { off (69), position } }));
        EXPECT_EQ (processor->activeVoices.load(), 1);
        // Env 1 holds its sustain until released, so a dropped note-off would keep the voice alive
        // and give -1.
        EXPECT_GE (blocksUntilSilent (*processor), 0) << "note-off at " << position << " was lost";
    }
}

TEST (ProcessorBlock, NoteOnBeyondTheBlockEndPlaysInItsLastSlice)
{
    auto processor = soloProcessor (256);
    const auto out = runBlock (*processor, 256, eventsAt ({ { on (69), 300 } }));
    EXPECT_EQ (processor->activeVoices.load(), 1);
    // The last slice of 256 frames starts at 256 - 32 = 224.
    EXPECT_EQ (firstAbove (out.getReadPointer (0), 256, 0.0f), 224);
}

TEST (ProcessorBlock, ABlockOfNoFramesStillTakesItsEvents)
{
    auto processor = soloProcessor (256);
    runBlock (*processor, 256, eventsAt ({ { on (69), 0 }, { on (72), 0 } }));
    const auto blocks = processor->blocksDone.load();
    const float meter = processor->sourceLevels[0].load();
    // A meter at 0 would satisfy the decay check below without any decay.
    ASSERT_GT (meter, 0.0f);

    // Frame 5 lies past the end of an empty block too. Both releases must be taken here, since the
    // blocks rendered afterwards carry no events.
    runBlock (*processor, 0, eventsAt ({ { off (69), 0 }, { off (72), 5 } }));
    EXPECT_EQ (processor->blocksDone.load(), blocks + 1);
    EXPECT_FLOAT_EQ (processor->sourceLevels[0].load(), 0.9f * meter); // meters decay
    EXPECT_GE (blocksUntilSilent (*processor), 0);

    runBlock (*processor, 0, eventsAt ({ { on (60), 0 } }));
    EXPECT_EQ (processor->activeVoices.load(), 1);
}

TEST (ProcessorBlock, TruncatedMessagesAreIgnored)
{
    auto processor = soloProcessor (256);
    juce::MidiBuffer midi;
    // 0x90 is a MIDI note-on and 0xE0 a pitch bend. Both need two data bytes and get one, so the
    // processor has to go by the event's size before it reads the last byte.
    const juce::uint8 noteOnWithoutVelocity[]{ 0x90, 69 };
    midi.addEvent (noteOnWithoutVelocity, 2, 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 64), 100); // bytes that would follow it
    const juce::uint8 bendWithoutMsb[]{ 0xE0, 0x7F };
    midi.addEvent (bendWithoutMsb, 2, 120);

    const auto out = runBlock (*processor, 256, midi);
    EXPECT_EQ (processor->activeVoices.load(), 0);
    EXPECT_EQ (peakOf (out.getReadPointer (0), 256), 0.0f);
}

TEST (ProcessorBlock, AllNotesOffReleasesAndAllSoundOffStops)
{
    auto processor = soloProcessor (256);
    runBlock (*processor, 256, eventsAt ({ { on (60), 0 }, { on (64), 0 } }));
    // Sent on channel 5 while the notes came on channel 1: the message acts on voices started from
    // another channel.
    runBlock (*processor, 256, eventsAt ({ { juce::MidiMessage::allNotesOff (5), 0 } }));
    EXPECT_EQ (processor->activeVoices.load(), 2); // releasing
    EXPECT_GE (blocksUntilSilent (*processor), 1);

    runBlock (*processor, 256, eventsAt ({ { on (60), 0 }, { on (64), 0 } }));
    runBlock (*processor, 256, eventsAt ({ { juce::MidiMessage::allSoundOff (9), 0 } }));
    EXPECT_EQ (processor->activeVoices.load(), 0);
}

TEST (ProcessorBlock, AProgramChangeSilencesTheVoicesBehindItsFade)
{
    auto processor = soloProcessor (256);
    runBlock (*processor, 256, eventsAt ({ { on (60), 0 } }));
    processor->setCurrentProgram (0); // the same program fades as well
    // 10 ms are 441 frames at this rate, so the fade ends inside these 512 and the following block
    // finds the output silent.
    runBlock (*processor, 512); // fades out (10 ms) and reaches silence
    EXPECT_EQ (processor->activeVoices.load(), 1);
    runBlock (*processor, 256); // the reset runs before this block's slices
    EXPECT_EQ (processor->activeVoices.load(), 0);
}

TEST (ProcessorBlock, ClearsOutputChannelsBeyondTheSecond)
{
    auto processor = makeProcessor (rate, 256);
    juce::AudioBuffer<float> buffer (4, 256);
    for (int ch = 0; ch < 4; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, 256);
    juce::MidiBuffer midi = eventsAt ({ { on (60), 0 } });
    processor->processBlock (buffer, midi);
    EXPECT_EQ (peakOf (buffer.getReadPointer (2), 256), 0.0f);
    EXPECT_EQ (peakOf (buffer.getReadPointer (3), 256), 0.0f);
    EXPECT_TRUE (midi.isEmpty());
}

TEST (ProcessorBlock, ABlockLongerThanPreparedRendersWhole)
{
    auto processor = soloProcessor (64);
    // 8192 frames are 128 times the 64 announced. The pitch over the long span shows that the tone
    // runs on past the prepared length, and the peak of the last 192 frames shows that the render
    // reaches the end.
    const auto out = runBlock (*processor, 8192, eventsAt ({ { on (69), 0 } }));
    EXPECT_NEAR (steadyFrequency (out, 1000, 8192), 440.0, 0.05);
    EXPECT_GT (peakOf (out.getReadPointer (0) + 8000, 192), 0.0f);
}

TEST (ProcessorBlock, PublishesMetersStepsAndVoiceCount)
{
    auto processor = soloProcessor (512);
    // Makes the expected Osc 1 meter 0.05 x 0.8 x 5 = 0.2. The trim counts in the meter, and the
    // three notes add no factor of their own.
    processor->setTrim (0.8f);
    runBlock (*processor, 512, eventsAt ({ { on (60), 0 }, { on (64), 0 }, { on (67), 0 } }));
    EXPECT_EQ (processor->activeVoices.load(), 3);
    // Osc 1 peaks at 5 * the Env 1 level reached after 512 frames (full: 2 ms attack).
    EXPECT_NEAR (processor->sourceLevels[0].load(), 0.05f * 0.8f * 5.0f, 1.0e-3f);
    EXPECT_GT (processor->sourceLevels[1].load(), 0.0f); // muted sources still show their level

    // Free at 120 bpm: quarter notes, eighths and half notes.
    const float divisions[]{ 3.0f, 5.0f, 1.0f };
    for (int s = 0; s < 3; ++s)
        setParams (*processor, { { Seq::index (s, Seq::divide), divisions[s] } });
    // 45124 frames are a little over one second. At 120 bpm two quarters, four eighths and one
    // half note end in it, and a free clock counts a step only when a note length has passed.
    render (*processor, {}, 44100 + 1024);
    EXPECT_EQ (processor->shownSteps[0].load(), 2);
    EXPECT_EQ (processor->shownSteps[1].load(), 4);
    EXPECT_EQ (processor->shownSteps[2].load(), 1);
}

TEST (ProcessorBlock, FollowsATestPlayHead)
{
    auto processor = soloProcessor (512);
    for (int s = 0; s < 3; ++s)
        setParams (*processor, { { Seq::index (s, Seq::divide), 3.0f } }); // four per bar

    TestPlayHead playHead;
    // Quarter 0 is a pulse in itself, so a playing host yields a step in the very first block.
    // That makes four steps by quarter 3, where a free clock would count three.
    playHead.position = TestPlayHead::at (120.0, 0.0);
    processor->setPlayHead (&playHead);

    // Pulses at quarters 0, 1, 2, 3: frames 0, 22050, 44100, 66150 (at slice starts).
    const int numFrames = 3 * 22050 + 512;
    // The play head is moved for each block but the first, which has to start at quarter 0. The
    // extra 512 frames make sure the pulse at frame 66150 is rendered.
    render (*processor, {}, numFrames, 512, [&] (int block)
            { if (block > 0) playHead.advance (512, rate); });
    EXPECT_EQ (processor->shownSteps[0].load(), 4);
    // playHead is destroyed before the processor, being declared after it, so the pointer is
    // cleared first.
    processor->setPlayHead (nullptr);
}

TEST (ProcessorBlock, StoppedHostRunsTheClocksFreeAtItsTempo)
{
    for (const double tempo : { 60.0, 240.0 })
    {
        auto processor = soloProcessor (512);
        setParams (*processor, { { Seq::index (0, Seq::divide), 3.0f } });
        TestPlayHead playHead;
        // Stopped, and not advanced during the render, so steps can come only from the processor's
        // own clock running at the host's tempo.
        playHead.position = TestPlayHead::at (tempo, 17.3, false);
        processor->setPlayHead (&playHead);

        // Two seconds: two or eight quarter-note pulses.
        render (*processor, {}, 88200 + 512);
        // Steps wrap at 8: 60 bpm gives 2, and 240 bpm gives 8 % 8 = 0.
        EXPECT_EQ (processor->shownSteps[0].load(), (int) (2.0 * tempo / 60.0) % 8) << tempo;
        processor->setPlayHead (nullptr);
    }
}

TEST (ProcessorBlock, NonFiniteTempoOrPositionRunsAsWithoutAPlayHead)
{
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const auto chord = eventsAt ({ { on (60), 0 }, { on (67), 1000 } });

    auto reference = makeProcessor (rate, 512);
    const auto expected = render (*reference, chord, 44100);

    // A bad position discards the tempo with it: the last two cases carry a valid 90 bpm, yet must
    // match a processor without a play head.
    for (const auto& position : { TestPlayHead::at (notANumber, 0.0), TestPlayHead::at (infinity, 2.0), TestPlayHead::at (90.0, notANumber), TestPlayHead::at (90.0, -infinity) })
    {
        auto processor = makeProcessor (rate, 512);
        TestPlayHead playHead;
        playHead.position = position;
        processor->setPlayHead (&playHead);
        const auto out = render (*processor, chord, 44100);
        processor->setPlayHead (nullptr);

        for (int s = 0; s < 3; ++s)
            EXPECT_EQ (processor->shownSteps[(size_t) s].load(), reference->shownSteps[(size_t) s].load());
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
                ASSERT_EQ (out.getSample (ch, i), expected.getSample (ch, i)) << "channel " << ch << " frame " << i;
    }
}

TEST (ProcessorBlock, AllocatesNothingOverALongRenderWithChangesBetweenBlocks)
{
    constexpr int blockSize = 256;
    auto processor = makeProcessor (rate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    const int chord[]{ 48, 55, 60, 64, 67, 71, 74, 79, 84 };

    int64_t allocations = 0, frees = 0;
    for (int block = 0; block < 3000; ++block)
    {
        midi.clear();
        const int note = chord[(block / 10) % 9];
        if (block % 10 == 0)
            for (int k = 0; k < 4; ++k)
                midi.addEvent (on (chord[(block / 10 + k * 2) % 9]), k * 40);
        if (block % 10 == 7)
            for (const int n : chord)
                midi.addEvent (off (n), 200);
        midi.addEvent (juce::MidiMessage::pitchWheel (1, 8192 + (block % 64 - 32) * 200), block % blockSize);
        if (block % 97 == 0)
            processor->setCurrentProgram ((block / 97) % processor->getNumPrograms());
        // Alternates between a new sample and none. The replaced one must not be freed within
        // processBlock, which would count as a free below.
        if (block % 131 == 0)
            processor->setSample (block % 262 == 0 ? makeSample (4410 + block) : nullptr);
        if (block % 53 == 0)
            processor->keyboardState.noteOn (1, note, 0.8f);
        if (block % 53 == 20)
            processor->keyboardState.noteOff (1, note, 0.0f);
        buffer.clear();

        {
            // Opened for the one call, so the allocations made above for MIDI, samples and program
            // changes don't count.
            AllocationScope scope;
            processor->processBlock (buffer, midi);
            allocations += scope.allocations();
            frees += scope.frees();
        }
    }
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (frees, 0);
    EXPECT_EQ (processor->blocksDone.load(), 3000);
}

namespace
{
/** A processor whose input bus is set to the channel set given. */
std::unique_ptr<VespraProcessor> processorWithInput (const juce::AudioChannelSet& input)
{
    auto processor = std::make_unique<VespraProcessor>();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (input);
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_TRUE (processor->setBusesLayout (layout));
    processor->prepareToPlay (rate, 256);
    return processor;
}

/** One block whose channel ch carries a ramp that starts at ch + 1. */
juce::AudioBuffer<float> blockWithRamps (int numChannels)
{
    juce::AudioBuffer<float> buffer (numChannels, 256);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (ch, i, 0.001f * (float) (i + 1) * (float) (ch + 1));
    return buffer;
}
} // namespace

TEST (ProcessorBlock, RecordsTheInputWithAMonoInputOnBothSides)
{
    // The buffer has two channels in both cases. With a mono input the second isn't input at all,
    // and the left one is expected on both sides.
    for (const auto& [input, rightSource] : { std::pair{ juce::AudioChannelSet::mono(), 0 }, std::pair{ juce::AudioChannelSet::stereo(), 1 } })
    {
        auto processor = processorWithInput (input);
        ASSERT_TRUE (processor->recorder.start (Vespra::Recorder::Input, false));
        auto buffer = blockWithRamps (2);
        // processBlock overwrites the buffer with its output, so the input is kept for the
        // comparison.
        const auto in = buffer;
        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);

        ASSERT_EQ (processor->recorder.written.load(), 256);
        for (int i = 0; i < 256; ++i)
        {
            ASSERT_EQ (processor->recorder.buffer.getSample (0, i), in.getSample (0, i));
            ASSERT_EQ (processor->recorder.buffer.getSample (1, i), in.getSample (rightSource, i));
        }
    }
}

TEST (ProcessorBlock, RecordsNothingFromADisabledInput)
{
    auto processor = processorWithInput (juce::AudioChannelSet::disabled());
    ASSERT_TRUE (processor->recorder.start (Vespra::Recorder::Input, false));
    // The channels carry a signal all the same, since the buffer serves the output too; nothing of
    // it may reach the recorder.
    auto buffer = blockWithRamps (2);
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);
    EXPECT_EQ (processor->recorder.written.load(), 0);
}

TEST (ProcessorBlock, ResamplesWhatItWritesToTheOutput)
{
    auto processor = makeProcessor (rate, 256);
    ASSERT_TRUE (processor->recorder.start (Vespra::Recorder::Resample, false));
    const auto out = runBlock (*processor, 256, eventsAt ({ { on (60), 0 } }));

    ASSERT_EQ (processor->recorder.written.load(), 256);
    // Two silent buffers would also be equal, so sound is required before the comparison.
    EXPECT_GT (peakOf (out.getReadPointer (0), 256), 0.0f);
    // Exact equality means the recorder takes the signal after the last change to it.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (processor->recorder.buffer.getSample (ch, i), out.getSample (ch, i));
}
