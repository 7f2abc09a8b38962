/*
 * Plays the sampler through a whole engine and compares the buses with what the sampler part gives
 * alone for the same note and settings. The settings either send the sampler to both buses or let
 * the sample replace Osc 2's carrier on the left bus. Comparisons with the bare part start once
 * the envelope has reached full level, since before that it scales the bus. The last test drives
 * the complete processor and counts the allocations made inside processBlock.
 */
#include "AllocationCounter.h"
#include "ParamLookup.h"
#include "RenderHelpers.h"
#include "SamplerRig.h"
#include "SignalMeasures.h"
#include "engine/Engine.h"

#include <gtest/gtest.h>

// The sampler as the voices play it: the fourth source after the sample
// envelope and the sends, and the sample in place of Osc 2's carrier.

namespace
{
constexpr double rate = 44100.0;
constexpr int attackFrames = 89; // the envelopes' fastest attack at 44.1 kHz

/** Settings in which only the sampler sounds, sent to both buses at full level. */
Vespra::Settings samplerOnly (const Vespra::SampleData& sample)
{
    auto settings = VespraTest::quietSettings (rate);
    // Settings keep a plain pointer, so the caller's sample must live as long as these settings
    // are used.
    settings.sample = &sample;
    settings.send[Vespra::Voice::samplerSource][0] = 1.0f;
    settings.send[Vespra::Voice::samplerSource][1] = 1.0f;
    return settings;
}

/** Settings in which only Osc 2 sounds, its carrier replaced by the sample. */
Vespra::Settings sampleAsCarrier (const Vespra::SampleData& sample)
{
    auto settings = VespraTest::quietSettings (rate);
    settings.sample = &sample;
    settings.fmSampleRoute = 1; // Carrier
    settings.fmType = 1; // B: the carrier alone sounds
    // Only the first bus gets a send, which is why the carrier tests look at buses.left alone.
    settings.send[Vespra::Voice::osc2Source][0] = 1.0f;
    return settings;
}

VespraTest::Buses playNote (const Vespra::Settings& settings, int numFrames)
{
    // A new engine for each call, so no voice or envelope from an earlier note can reach the
    // comparison.
    Vespra::Engine engine;
    engine.prepare (rate);
    engine.noteOn (60, 127, settings);
    return VespraTest::renderEngine (engine, settings, numFrames);
}

/** What the sampler part alone gives for the same note and settings. */
VespraTest::SamplerOutput partAlone (const Vespra::SampleData::Ptr& sample, const Vespra::Settings& settings, int numFrames)
{
    VespraTest::SamplerRig rig (sample, rate);
    // Replaces the rig's settings as a whole, the sample pointer included; callers pass settings
    // that point to this same sample.
    rig.settings = settings;
    return rig.play (60, numFrames);
}
} // namespace

TEST (SamplerInVoice, TheSampleIsTheVoicesFourthSource)
{
    // After the attack of the sample envelope at full sustain, the buses
    // carry what the part gives.
    const auto sample = VespraTest::makeSample (20000, rate, 91);
    for (const bool keepLength : { false, true })
    {
        auto settings = samplerOnly (*sample);
        settings.smpKeepLength = keepLength;
        const auto expected = partAlone (sample, settings, 8000);
        const auto buses = playNote (settings, 8000);
        for (size_t i = attackFrames; i < 8000; ++i)
        {
            ASSERT_FLOAT_EQ (buses.left[i], expected.left[i]) << "keep length " << keepLength << ", frame " << i;
            ASSERT_FLOAT_EQ (buses.right[i], expected.right[i]) << "keep length " << keepLength << ", frame " << i;
        }
    }
}

TEST (SamplerInVoice, EightKeepLengthNotesEndInTheSameSlice)
{
    // One second of sound at the engine's rate, so an unchanged length means an end near frame
    // 44100.
    const auto sample = VespraTest::makeSample ((int) rate, rate, 100);
    auto settings = samplerOnly (*sample);
    settings.smpKeepLength = true;
    Vespra::Engine engine;
    engine.prepare (rate);
    // One note for each voice, seven semitones apart from 36. Their pitches differ widely, so a
    // length that followed the pitch would spread the ends over many slices.
    for (int v = 0; v < Vespra::Engine::numVoices; ++v)
        engine.noteOn (36 + 7 * v, 127, settings);

    constexpr int sliceFrames = Vespra::Voice::maxSliceFrames;
    std::vector<float> busL (sliceFrames), busR (sliceFrames);
    // -1 marks a voice that is still playing; one that never ended would keep it and fail the
    // lower bound below.
    std::vector<int> endFrames (Vespra::Engine::numVoices, -1);
    // Runs 8000 frames past the sample's second, so that a late end is still recorded rather than
    // missed.
    for (int frame = 0; frame < (int) rate + 8000; frame += sliceFrames)
    {
        engine.render (busL.data(), busR.data(), sliceFrames, settings);
        // hasSample is looked at once after each slice, so the number kept is the first frame of
        // the slice in which the part stopped.
        for (size_t v = 0; v < endFrames.size(); ++v)
            if (endFrames[v] < 0 && !engine.voices[v].sampler.hasSample)
                endFrames[v] = frame;
    }
    // The sample's second ends within the slice of 64 frames' margin.
    EXPECT_GT (endFrames[0], (int) rate - sliceFrames);
    // The end is known only to the slice, so one slice of slack is added on each side of the
    // expected range.
    EXPECT_LT (endFrames[0], (int) rate + 64 + sliceFrames);
    for (const int end : endFrames)
        EXPECT_EQ (end, endFrames[0]);
}

TEST (SamplerInVoice, KeepLengthCarrierWithoutDepthIsTheSample640FramesLate)
{
    const auto sample = VespraTest::makeSample (20000, rate, 91);
    auto settings = sampleAsCarrier (*sample);
    settings.smpKeepLength = true;
    const auto mono = partAlone (sample, settings, 8000).mono;
    const auto buses = playNote (settings, 8000);
    // The carrier sounds at 5 times the mono value. Starting at 640 + 89 skips the empty delay and
    // the attack, and keeps the unsigned index i - 640 from wrapping.
    for (size_t i = 640 + attackFrames; i < 8000; ++i)
        ASSERT_NEAR (buses.left[i], 5.0f * mono[i - 640], 1.0e-5f) << "frame " << i;
}

TEST (SamplerInVoice, TapeCarrierWithoutDepthIsTheSampleItself)
{
    const auto sample = VespraTest::makeSample (20000, rate, 91);
    const auto settings = sampleAsCarrier (*sample);
    const auto mono = partAlone (sample, settings, 4000).mono;
    const auto buses = playNote (settings, 4000);
    // Without Keep Length there is no delay to make up for, so frame i is compared with mono[i]
    // directly.
    for (size_t i = attackFrames; i < 4000; ++i)
        ASSERT_NEAR (buses.left[i], 5.0f * mono[i], 1.0e-5f) << "frame " << i;
}

TEST (SamplerInVoice, AOneFrameSampleLeavesTheFmRoutesOff)
{
    const auto oneFrame = VespraTest::sampleOf ({ std::vector<float>{ 0.5f } });
    // One frame is too short to play, so each route has to behave as if no sample were set.
    for (const int route : { 1, 2, 3 })
    {
        auto settings = sampleAsCarrier (*oneFrame);
        settings.fmSampleRoute = route;
        settings.fmDepth = 3.0f;
        // Copied after the route and depth are set, so the two renders differ in the sample
        // pointer alone.
        auto plain = settings;
        plain.sample = nullptr;
        const auto withSample = playNote (settings, 4000);
        // Two silent renders would be equal too, so the oscillator must be heard before the
        // comparison means anything.
        EXPECT_GT (VespraTest::peakOf (withSample.left), 4.0f) << "route " << route;
        EXPECT_EQ (withSample.left, playNote (plain, 4000).left) << "route " << route;
    }
}

TEST (SamplerInVoice, KeepLengthChordsAllocateNothingInTheProcessor)
{
    constexpr int blockSize = 128;
    auto processor = VespraTest::makeProcessor (48000.0, blockSize);
    VespraTest::setParams (*processor, { { VespraTest::paramIndex ("smpKeepLength"), 1.0f }, { VespraTest::paramIndex ("smpLoop"), 2.0f } });
    processor->setSample (VespraTest::makeSample (48000, 48000.0, 120));
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    int64_t allocations = 0, frees = 0;
    float loudestSample = 0.0f;
    // 1500 blocks of 128 frames are 4 seconds at 48 kHz. A chord of eight notes starts each 100
    // blocks, a semitone higher than the last, and is released 70 blocks later.
    for (int block = 0; block < 1500; ++block)
    {
        midi.clear();
        if (block % 100 == 0)
            for (int v = 0; v < 8; ++v)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36 + 5 * v + block / 100, (juce::uint8) 100), 0);
        if (block % 100 == 70)
            midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
        // The bend sweeps from 8192 - 6400 = 1792 to 8192 + 6200 = 14392, inside the 14-bit range,
        // and its place in the block moves on by one frame each time.
        midi.addEvent (juce::MidiMessage::pitchWheel (1, 8192 + (block % 64 - 32) * 200), block % blockSize);
        // 37 and 100 share no factor, so the formant switch falls at changing points of the
        // chords, both held and released.
        if (block % 37 == 0)
            VespraTest::setParams (*processor, { { VespraTest::paramIndex ("smpFormants"), (float) ((block / 37) % 2) } });
        buffer.clear();

        // Opened after the events and parameters are set, so what the test itself allocates for
        // them is not counted.
        const VespraTest::AllocationScope scope;
        processor->processBlock (buffer, midi);
        allocations += scope.allocations();
        frees += scope.frees();
        loudestSample = std::max (loudestSample, processor->sourceLevels[Vespra::Voice::samplerSource].load());
    }
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (frees, 0);
    // A silent processor would pass the two checks above without having done the work.
    EXPECT_GT (loudestSample, 0.1f) << "the sampler sounded";
}
