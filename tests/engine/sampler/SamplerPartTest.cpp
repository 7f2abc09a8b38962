/*
 * Plays the sampler part by itself and works out from its output which sample position each frame
 * was read at. Many tests use a ramp, whose stored value tells its own position, and convert the
 * output back with positionOf. The rig's play starts a note, while render continues the one that
 * is sounding, so changing the rig's settings between the two shows how a held note reacts. The
 * rest covers pitch, gain, samples that are missing or too short, and the carrier signal with and
 * without Keep Length.
 */
#include "RenderHelpers.h"
#include "SamplerRig.h"
#include "SignalMeasures.h"
#include "engine/sampler/SampleRegion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using Vespra::SampleRegion;
using VespraTest::CarrierDrive;
using VespraTest::rampSample;
using VespraTest::SamplerRig;

namespace
{
constexpr int rampLength = 4001; // markers at quarters fall on whole frames

/** The position in a ramp sample (see rampSample) that the part's output
    value was read at: the part plays 5 times the stored value. */
double positionOf (float value, int length = rampLength) { return value * length / 5.0; }

// The expected position at output frame i is firstPosition + direction * i.
struct RegionPlayback
{
    const char* name;
    float start, end;
    bool reverse;
    double firstPosition;
    int direction;
};

void PrintTo (const RegionPlayback& c, std::ostream* out) { *out << c.name; }
} // namespace

using SamplerTapeRegion = ::testing::TestWithParam<RegionPlayback>;

TEST_P (SamplerTapeRegion, PlaysOneFramePerSampleBetweenTheMarkersAndStops)
{
    // At the root with the sample at the voice's rate: 0.25 .. 0.75 of 4000
    // is frames 1000 .. 3000, 2001 frames in either direction.
    const auto c = GetParam();
    SamplerRig rig (rampSample (rampLength));
    rig.settings.smpStart = c.start;
    rig.settings.smpEnd = c.end;
    rig.settings.smpReverse = c.reverse;
    const auto out = rig.play (60, 3000);

    EXPECT_EQ (out.playingFrames, 2001);
    // Near 3.75, the output at frame 3000, neighbouring floats are about 2.4e-7 apart. That is
    // 2e-4 of a frame once converted, so 1e-3 leaves room for rounding but not for a wrong frame.
    for (int i = 0; i < 2001; ++i)
        ASSERT_NEAR (positionOf (out.left[(size_t) i]), c.firstPosition + c.direction * i, 1.0e-3) << "frame " << i;
    // Past the end the output must be exactly 0, not the last frame held on.
    for (int i = 2001; i < 3000; ++i)
        ASSERT_EQ (out.left[(size_t) i], 0.0f) << "frame " << i;
    EXPECT_EQ (out.left, out.right);
}

// Swapping the markers does not turn the playback round; only smpReverse does, and then the note
// starts at the higher end.
INSTANTIATE_TEST_SUITE_P (Markers,
                          SamplerTapeRegion,
                          ::testing::Values (RegionPlayback{ "Forward", 0.25f, 0.75f, false, 1000.0, 1 },
                                             RegionPlayback{ "SwappedMarkers", 0.75f, 0.25f, false, 1000.0, 1 },
                                             RegionPlayback{ "Reverse", 0.25f, 0.75f, true, 3000.0, -1 },
                                             RegionPlayback{ "ReverseSwapped", 0.75f, 0.25f, true, 3000.0, -1 }),
                          VespraTest::NameOfCase());

TEST (SamplerPart, PingPongTurnsAtEachEnd)
{
    SamplerRig rig (rampSample (rampLength));
    rig.settings.smpStart = 0.25f;
    rig.settings.smpEnd = 0.75f;
    rig.settings.smpLoop = SampleRegion::loopPingPong;
    const auto out = rig.play (60, 9000);

    // One frame a sample: up 1000 -> 3000, reflected at 3001 to 2999, down
    // to 1000, reflected at 999 to 1001, and so on.
    EXPECT_EQ (out.playingFrames, 9000);
    for (int i = 0; i < 9000; ++i)
    {
        // A full cycle is 4000 frames, twice the region's 2000. Phase 2000 is frame 3000 and phase
        // 2001 is 2999, so each end sounds once per turn and is not repeated.
        const int phase = i % 4000;
        const double expected = phase <= 2000 ? 1000 + phase : 3000 - (phase - 2000);
        ASSERT_NEAR (positionOf (out.left[(size_t) i]), expected, 1.0e-3) << "frame " << i;
    }
}

namespace
{
struct LoopCase
{
    int loop;
    float pitch; // octaves: the step is 2^pitch
    float start, end;
};

void PrintTo (const LoopCase& c, std::ostream* out) { *out << "loop " << c.loop << " pitch " << c.pitch << " " << c.start << ".." << c.end; }
} // namespace

using SamplerTapeLoops = ::testing::TestWithParam<LoopCase>;

TEST_P (SamplerTapeLoops, PlaysOnForeverInsideTheRegion)
{
    // Steps from a fraction of a frame to far more than the region.
    const auto c = GetParam();
    SamplerRig rig (rampSample (rampLength));
    rig.settings.smpLoop = c.loop;
    rig.settings.smpPitch = c.pitch;
    rig.settings.smpStart = c.start;
    rig.settings.smpEnd = c.end;
    // Taking the bounds from SampleRegion itself keeps them right for the regions that get
    // widened, such as 0.5 .. 0.5, which becomes 2000 .. 2002.
    const auto region = SampleRegion::of (rig.settings, rampLength);
    const auto out = rig.play (60, 20000);

    EXPECT_EQ (out.playingFrames, 20000);
    // Only the range is checked, not the exact path, because steps longer than the region make
    // that path irregular.
    for (int i = 0; i < 20000; ++i)
    {
        const double position = positionOf (out.left[(size_t) i]);
        ASSERT_GE (position, region.lo - 1.0e-3) << "frame " << i;
        ASSERT_LE (position, region.hi + 1.0e-3) << "frame " << i;
    }
}

namespace
{
std::vector<LoopCase> loopCases()
{
    // The pitches give steps of 1/8, about 1.32, about 7.46 and 64 frames. The regions are 2000
    // frames, 2 frames and about 40 frames with swapped markers, so the largest step jumps over
    // both short ones.
    std::vector<LoopCase> cases;
    for (const int loop : { SampleRegion::loopForward, SampleRegion::loopPingPong })
        for (const float pitch : { -3.0f, 0.4f, 2.9f, 6.0f })
            for (const auto& [start, end] : { std::pair{ 0.25f, 0.75f }, std::pair{ 0.5f, 0.5f }, std::pair{ 0.01f, 0.0f } })
                cases.push_back ({ loop, pitch, start, end });
    return cases;
}
} // namespace

INSTANTIATE_TEST_SUITE_P (Steps, SamplerTapeLoops, ::testing::ValuesIn (loopCases()));

namespace
{
// smpPitch, bend and seqOffset are in octaves. seq counts from 1, with 0 for no sequencer, and
// expectedStep is in sample frames per output frame.
struct StepCase
{
    const char* name;
    float smpPitch;
    int note, root;
    bool keyTrack;
    float bend;
    int seq;
    float seqOffset;
    double sampleRate;
    double expectedStep;
};

void PrintTo (const StepCase& c, std::ostream* out) { *out << c.name; }
} // namespace

using SamplerTapeStep = ::testing::TestWithParam<StepCase>;

TEST_P (SamplerTapeStep, FollowsTheSamplerPitchWithinSixOctaves)
{
    const auto c = GetParam();
    // The largest step, 64, covers 63 * 64 = 4032 frames here, so a note starting at frame 25000
    // stays well inside the sample.
    constexpr int length = 100001;
    auto sample = rampSample (length);
    // The sample's own rate differs from the voice's in some cases and has to scale the step:
    // 22050 / 44100 gives 0.5.
    sample->sampleRate = c.sampleRate;
    SamplerRig rig (sample);
    rig.settings.smpStart = 0.25f;
    rig.settings.smpPitch = c.smpPitch;
    rig.settings.smpRoot = c.root;
    rig.settings.smpKeyTrack = c.keyTrack;
    rig.settings.bend = c.bend;
    rig.settings.smpSeq = c.seq;
    for (auto& offset : rig.seqPitch)
        offset = 0.3f; // only the chosen sequencer's offset may count
    // The chosen sequencer is numbered from 1 but stored from 0. With seq at 0 the 0.3 stays in
    // all of them and must have no effect.
    if (c.seq > 0)
        rig.seqPitch[c.seq - 1] = c.seqOffset;
    const auto out = rig.play (c.note, 64);

    // 64 frames hold 63 steps, so the distance from first to last is divided by 63.
    const double step = (positionOf (out.left[63], length) - positionOf (out.left[0], length)) / 63.0;
    EXPECT_NEAR (step / c.expectedStep, 1.0, 1.0e-4);
}

// The octaves add up before the limit applies. BendAndTune is -0.25 - 1 + 0.5 = -0.75; note 127
// over root 0 is more than 10 octaves and stops at 6, a step of 64. Without key tracking, note and
// bend drop out, but the sequencer still counts: -1 octave gives 0.5.
INSTANTIATE_TEST_SUITE_P (
    Pitches,
    SamplerTapeStep,
    ::testing::Values (StepCase{ "Root", 0.0f, 60, 60, true, 0.0f, 0, 0.0f, 44100.0, 1.0 },
                       StepCase{ "OctaveAboveRoot", 0.0f, 72, 60, true, 0.0f, 0, 0.0f, 44100.0, 2.0 },
                       StepCase{ "RootKeyMoves", 0.0f, 60, 55, true, 0.0f, 0, 0.0f, 44100.0, std::exp2 (5.0 / 12.0) },
                       StepCase{ "BendAndTune", -0.25f, 48, 60, true, 0.5f, 0, 0.0f, 44100.0, std::exp2 (-0.75) },
                       StepCase{ "SevenOctavesUpStopsAtSix", 7.0f, 60, 60, true, 0.0f, 0, 0.0f, 44100.0, 64.0 },
                       StepCase{ "SevenOctavesDownStopsAtSix", -7.0f, 60, 60, true, 0.0f, 0, 0.0f, 44100.0, 1.0 / 64.0 },
                       StepCase{ "KeyFarAboveRootStopsAtSix", 0.0f, 127, 0, true, 0.0f, 0, 0.0f, 44100.0, 64.0 },
                       StepCase{ "KeyTrackingOffIgnoresNoteAndBend", 0.5f, 96, 60, false, 1.0f, 0, 0.0f, 44100.0, std::exp2 (0.5) },
                       StepCase{ "SequencerTwo", 0.0f, 60, 60, true, 0.0f, 2, 7.0f / 12.0f, 44100.0, std::exp2 (7.0 / 12.0) },
                       StepCase{ "SequencerWithoutKeyTracking", 0.0f, 72, 60, false, 0.0f, 3, -1.0f, 44100.0, 0.5 },
                       StepCase{ "SampleAtHalfTheRate", 0.0f, 60, 60, true, 0.0f, 0, 0.0f, 22050.0, 0.5 },
                       StepCase{ "SampleAtAnotherRate", 0.0f, 72, 60, true, 0.0f, 0, 0.0f, 48000.0, 2.0 * 48000.0 / 44100.0 }),
    VespraTest::NameOfCase());

TEST (SamplerPart, TapeLengthScalesWithTheRate)
{
    // Positions 0, r, 2r, ... up to the last frame of a one-second sample.
    constexpr int length = 44100;
    for (const int semitones : { -24, -12, 0, 7, 12, 24 })
    {
        SamplerRig rig (VespraTest::makeSample (length));
        const double rateFactor = std::exp2 (semitones / 12.0);
        // Two octaves down takes nearly four times the sample's length, so five lengths are enough
        // for each case to reach its end.
        const auto out = rig.play (60 + semitones, 5 * length);
        // The + 1 counts the frame at position 0. An octave up gives floor (44099 / 2) + 1 = 22050
        // frames, an octave down 44099 * 2 + 1 = 88199.
        EXPECT_EQ (out.playingFrames, (int) std::floor ((length - 1) / rateFactor) + 1) << semitones << " semitones";
    }
}

TEST (SamplerPart, NormalisationScalesAllThreeValues)
{
    // The sides differ in level and sign, so a mono value taken from one side alone would not
    // match their mean.
    const std::vector<float> left{ 0.1f, 0.2f, 0.3f, 0.4f }, right{ -0.3f, 0.5f, 0.05f, 0.0f };
    for (const float gain : { 1.0f, 2.5f, 0.01f })
    {
        SamplerRig rig (VespraTest::sampleOf ({ left, right }));
        rig.settings.normGain = gain;
        const auto out = rig.play (60, 8);
        // Stops the test here if the length is wrong, as the values below would then be compared
        // with frames that never played.
        ASSERT_EQ (out.playingFrames, 4);
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ (out.left[i], 5.0f * gain * left[i]);
            EXPECT_FLOAT_EQ (out.right[i], 5.0f * gain * right[i]);
            // Mono is the mean of both sides without the factor 5. At gain 1, frame 1 gives 0.5 *
            // (0.2 + 0.5) = 0.35, while left is 5 * 0.2 = 1.
            EXPECT_FLOAT_EQ (out.mono[i], 0.5f * gain * (left[i] + right[i]));
        }
    }
}

TEST (SamplerPart, ASampleOfFewerThanTwoFramesStartsNothing)
{
    for (const bool keepLength : { false, true })
        for (const int frames : { 0, 1 })
        {
            SamplerRig rig (VespraTest::sampleOf ({ std::vector<float> ((size_t) frames, 0.5f) }));
            rig.settings.smpKeepLength = keepLength;
            const auto out = rig.play (60, 256);
            EXPECT_EQ (out.playingFrames, 0);
            EXPECT_FALSE (rig.part().hasSample);
            // The part's own flag must stay off even when the setting asks for Keep Length,
            // because no note has started.
            EXPECT_FALSE (rig.part().keepLength);
        }
}

TEST (SamplerPart, ATooShortSampleArrivingMidNoteSilencesEitherMode)
{
    // Keep Length would otherwise feed the stretcher from an empty sample.
    for (const bool keepLength : { false, true })
        for (const int frames : { 0, 1 })
        {
            SamplerRig rig (VespraTest::makeSample (44100));
            rig.settings.smpKeepLength = keepLength;
            // Makes sure a note is sounding first; otherwise the silence checked below would prove
            // nothing.
            EXPECT_GT (rig.play (60, 1024).playingFrames, 0);

            const auto shortSample = VespraTest::sampleOf ({ std::vector<float> ((size_t) frames, 0.5f) });
            // The settings take a plain pointer, so shortSample has to stay in scope until the
            // render below is done.
            rig.settings.sample = shortSample.get();
            // No new note is started, so the part has to notice by itself that its sample has
            // changed under it.
            const auto out = rig.render (1024);
            EXPECT_EQ (out.playingFrames, 0) << "keep length " << keepLength << ", " << frames << " frames";
            // The short sample ends the note, whereas a null pointer only pauses it, as the next
            // test shows.
            EXPECT_FALSE (rig.part().hasSample);
        }
}

TEST (SamplerPart, WithoutASampleItPausesAndResumesWithTheNext)
{
    for (const bool keepLength : { false, true })
    {
        SamplerRig rig (VespraTest::makeSample (44100));
        const auto* sample = rig.settings.sample;
        rig.settings.smpKeepLength = keepLength;
        rig.play (60, 1024);
        rig.settings.sample = nullptr;
        EXPECT_EQ (rig.render (1024).playingFrames, 0);
        // With no sample the part is silent but still holds its note; clearing hasSample here
        // would keep it from going on below.
        EXPECT_TRUE (rig.part().hasSample);
        rig.settings.sample = sample;
        EXPECT_EQ (rig.render (1024).playingFrames, 1024);
    }
}

TEST (SamplerPart, TapePositionsOutsideMovedMarkersStartAtTheNearerEnd)
{
    SamplerRig rig (rampSample (rampLength));
    rig.play (60, 100); // at frame 100
    rig.settings.smpStart = 0.5f;
    rig.settings.smpEnd = 0.75f;
    auto out = rig.render (10);
    // The note had reached frame 100, below the new region 2000 .. 3000, so it goes on from 2000
    // and is at 2009 nine frames later.
    EXPECT_NEAR (positionOf (out.left[0]), 2000.0, 1.0e-3);
    EXPECT_NEAR (positionOf (out.left[9]), 2009.0, 1.0e-3);

    rig.settings.smpStart = 0.0f;
    rig.settings.smpEnd = 0.25f;
    out = rig.render (10);
    // By now the position is 2010, above the new region 0 .. 1000, so the nearer end is 1000.
    EXPECT_NEAR (positionOf (out.left[0]), 1000.0, 1.0e-3);
}

TEST (SamplerPart, TapeCarrierReadsAheadOfTheFrameByTheModulation)
{
    // Depth 0.5 x Mod 1 0.4 / 0.01 cycles per sample = 20 frames (x step 1),
    // ignoring the markers.
    SamplerRig rig (rampSample (rampLength));
    rig.settings.smpStart = 0.25f;
    // The region is about frames 1000 .. 1040, shorter than the 64 rendered frames, so the main
    // position wraps during a render. Close to the high marker, a read 20 frames ahead lands near
    // 1060, outside the region but inside the sample.
    rig.settings.smpEnd = 0.26f;
    rig.settings.smpLoop = SampleRegion::loopForward;
    rig.noteOn();
    // Each drive is depth, Mod 1 and carrier cycles per sample. In the last one the frequency is
    // 0, where dividing by it has no usable result, and the expected offset is 0.
    for (const auto& [drive, ahead] : { std::pair{ CarrierDrive{ 0.0f, 0.7f, 0.01 }, 0.0 },
                                        std::pair{ CarrierDrive{ 0.5f, 0.4f, 0.01 }, 20.0 },
                                        std::pair{ CarrierDrive{ 0.5f, -0.4f, 0.01 }, -20.0 },
                                        std::pair{ CarrierDrive{ 0.5f, 0.4f, 0.0 }, 0.0 } })
    {
        const auto out = rig.render (64, &drive);
        // positionOf expects the part's output, which is 5 times the stored value, so carrier and
        // mono are multiplied by 5 first.
        for (size_t i = 0; i < 64; ++i)
            ASSERT_NEAR (positionOf (5.0f * out.carrier[i]), positionOf (out.mono[i] * 5.0f) + ahead, 1.0e-3) << "frame " << i;
    }
}

TEST (SamplerPart, TapeCarrierThrownFarOutsideReadsTheSamplesEnds)
{
    // A carrier at a few microhertz turns a small Mod 1 into an offset of
    // billions of frames: the read stays inside the sample, at its ends.
    SamplerRig rig (rampSample (rampLength));
    rig.noteOn();
    for (const auto& [mod1, endFrame] : { std::pair{ 1.0f, rampLength - 1 }, std::pair{ -1.0f, 0 } })
    {
        // 1 / 1.0e-12 is an offset of 1.0e12 frames, far beyond a 32-bit int, so the position must
        // be limited before it turns into an index.
        const CarrierDrive drive{ 1.0f, mod1, 1.0e-12 };
        const auto out = rig.render (32, &drive);
        for (size_t i = 0; i < 32; ++i)
            ASSERT_NEAR (positionOf (5.0f * out.carrier[i]), endFrame, 1.0e-3) << "frame " << i;
    }
}

TEST (SamplerPart, KeepLengthCarrierWithoutDepthIsTheMonoSignal640FramesLate)
{
    SamplerRig rig (VespraTest::makeSample (44100, 44100.0, 97));
    rig.settings.smpKeepLength = true;
    rig.settings.normGain = 1.7f;
    rig.noteOn();
    // Mod 1 is not 0, so it is the depth of 0 alone that has to keep the delay from moving.
    const CarrierDrive drive{ 0.0f, 0.9f, 0.01 };
    const auto out = rig.render (8000, &drive);
    // Silence would match its own delayed copy, so the mono signal must be clearly audible first.
    ASSERT_GT (VespraTest::peakOf (out.mono), 0.5f);
    // Exact equality means the delay passes frames through unchanged, with the gain of 1.7 already
    // in them. The first 640 frames are 0 because the line starts out empty.
    for (size_t i = 0; i < out.mono.size(); ++i)
        ASSERT_EQ (out.carrier[i], i < 640 ? 0.0f : out.mono[i - 640]) << "frame " << i;
}
