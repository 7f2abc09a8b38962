#include "AllocationCounter.h"
#include "SamplerRig.h"
#include "SignalMeasures.h"
#include "engine/sampler/SampleRegion.h"
#include "engine/stretch/StretchSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

using Vespra::SampleRegion;
using VespraTest::sampleOf;
using VespraTest::SamplerRig;
using namespace VespraTest::Stretch;

// The Keep Length mode measured on what the sampler part renders: samples of
// one second or more at the part's rate (44.1 kHz), notes around root 60.

namespace
{
constexpr int sliceFrames = 32;

/** A rig that plays the sample in Keep Length mode. */
SamplerRig keepLengthRig (const std::vector<float>& mono)
{
    SamplerRig rig (sampleOf ({ mono }));
    rig.settings.smpKeepLength = true;
    return rig;
}

/** The sample's level after the part's gain of 5. */
std::vector<float> asPlayed (std::vector<float> signal)
{
    for (auto& sample : signal)
        sample *= 5.0f;
    return signal;
}

const int semitoneSteps[] = { -24, -12, 0, 12, 24 };

/** A case's name from a signal's name and a pitch: "SineUp12", "VowelDown24". */
std::string pitchCaseName (const char* signal, int semitones)
{
    return std::string (signal) + (semitones < 0 ? "Down" : "Up") + std::to_string (std::abs (semitones));
}
} // namespace

using KeepLengthPitch = ::testing::TestWithParam<std::tuple<int, bool>>;

TEST_P (KeepLengthPitch, ASineComesOutAtTheNotesFrequency)
{
    const auto [semitones, keepFormants] = GetParam();
    auto rig = keepLengthRig (sine (440.0, 1.0));
    rig.settings.smpFormants = keepFormants;
    const auto out = rig.play (60 + semitones, framesOf (1.0));

    const double expected = 440.0 * std::exp2 (semitones / 12.0);
    const auto steady = segment (out.left, 0.2, 0.8);
    const double cents = toCents (VespraTest::frequencyOf (steady, rate) / expected);
    RecordProperty ("cents", std::to_string (cents));
    EXPECT_LT (std::abs (cents), 2.0);
}

INSTANTIATE_TEST_SUITE_P (SemitonesAndFormants, KeepLengthPitch, ::testing::Combine (::testing::ValuesIn (semitoneSteps), ::testing::Bool()));

TEST (KeepLength, ANoteLastsAsLongAsTheSampleAtEveryPitch)
{
    // The part reads the region through (the priming reads ahead by both
    // latencies), then plays the stretcher's tail of both latencies and 64
    // frames, counted in whole slices: the part stops within 64 frames and a
    // slice of the sample's end, whatever the pitch.
    const int length = framesOf (1.0);
    const auto input = faded (sine (440.0, 1.0), 0.005);
    std::vector<int> playing;
    for (const int semitones : semitoneSteps)
    {
        auto rig = keepLengthRig (input);
        const auto out = rig.play (60 + semitones, length + framesOf (0.3));
        playing.push_back (out.playingFrames);
        const int start = VespraTest::firstAbove (out.left.data(), length, 0.05f);
        RecordProperty ("audibleStart" + std::to_string (semitones), start);
        RecordProperty ("playingFrames" + std::to_string (semitones), out.playingFrames);
        EXPECT_LT (start, framesOf (0.01)) << semitones << " semitones";
        EXPECT_GE (out.playingFrames, length - sliceFrames) << semitones << " semitones";
        EXPECT_LE (out.playingFrames, length + 64 + sliceFrames) << semitones << " semitones";
        EXPECT_LT (VespraTest::lastAbove (out.left.data(), (int) out.left.size(), 0.0f), out.playingFrames) << "silent after the part ends";
        const int end = VespraTest::lastAbove (out.left.data(), (int) out.left.size(), 0.05f);
        RecordProperty ("audibleEnd" + std::to_string (semitones), end);
        EXPECT_GT (end, length - framesOf (0.01)) << semitones << " semitones";
    }
    EXPECT_TRUE (std::all_of (playing.begin(), playing.end(), [&] (int frames)
                              { return frames == playing.front(); }));
}

TEST (KeepLength, TheTailEndsBothLatenciesAnd64FramesAfterTheReadThroughInWholeSlices)
{
    const int length = framesOf (1.0);
    auto rig = keepLengthRig (sine (440.0, 1.0));
    const auto out = rig.play (84, length + framesOf (0.3));

    auto& state = rig.stretchState();
    const int tail = state.inputLatency() + state.outputLatency() + 64;
    const int primed = state.inputLatency() + state.outputLatency();
    const int lastReadSlice = (length - primed - 1) / sliceFrames; // the slice that reads the last frame
    const int stopSlice = lastReadSlice + (tail + sliceFrames - 1) / sliceFrames - 1; // its countdown reaches 0
    EXPECT_EQ (out.playingFrames, stopSlice * sliceFrames);
    EXPECT_TRUE (state.ended);
}

namespace
{
/** Largest change from one frame to the next over [from, to). */
float largestStep (const std::vector<float>& signal, int from, int to)
{
    float largest = 0.0f;
    for (int i = std::max (from, 1); i < std::min (to, (int) signal.size()); ++i)
        largest = std::max (largest, std::abs (signal[(size_t) i] - signal[(size_t) i - 1]));
    return largest;
}
} // namespace

using KeepLengthEnding = ::testing::TestWithParam<std::tuple<bool, int>>;

TEST_P (KeepLengthEnding, ALoopOffNoteStopsWithoutAClick)
{
    // The stretcher smears the sample's end over its windows, and the part
    // stops where the countdown ends. From the last 50 ms before the stop to
    // just after it the output moves from frame to frame no more than the
    // steady tone does. A sample that ends hard has an edge of its own,
    // which comes out smeared, a little steeper than the tone's own steps.
    const auto [endsHard, semitones] = GetParam();
    const auto input = sine (220.0, 1.0);
    auto rig = keepLengthRig (endsHard ? input : faded (input, 0.005));
    const auto out = rig.play (60 + semitones, framesOf (1.3));
    const float steady = largestStep (out.left, framesOf (0.2), framesOf (0.8));
    const float ending = largestStep (out.left, out.playingFrames - framesOf (0.05), out.playingFrames + sliceFrames);
    RecordProperty ("endingToSteady", std::to_string (ending / steady));
    EXPECT_LT (ending, (endsHard ? 1.35f : 1.1f) * steady);
    EXPECT_EQ (out.left[(size_t) out.playingFrames - 1], 0.0f) << "faded out by the last frame";
}

INSTANTIATE_TEST_SUITE_P (EndsAndSemitones,
                          KeepLengthEnding,
                          ::testing::Combine (::testing::Bool(), ::testing::Values (-24, -12, -5, 0, 7, 12, 24)),
                          [] (const auto& caseInfo)
                          { return pitchCaseName (std::get<0> (caseInfo.param) ? "Hard" : "Faded", std::get<1> (caseInfo.param)); });

using KeepLengthTiming = ::testing::TestWithParam<int>;

TEST_P (KeepLengthTiming, ClicksLandWhereTheyAreInTheSample)
{
    const int semitones = GetParam();
    auto rig = keepLengthRig (clicks (1.0));
    const auto out = rig.play (60 + semitones, framesOf (1.0));
    for (const double time : clickTimes)
    {
        const double landed = energyCentroid (out.left, time, 0.05);
        RecordProperty ("click" + std::to_string (time), std::to_string (landed));
        EXPECT_NEAR (landed, time, 0.01) << "click at " << time << " s, " << semitones << " semitones";
    }
}

INSTANTIATE_TEST_SUITE_P (Semitones, KeepLengthTiming, ::testing::ValuesIn (semitoneSteps));

TEST (KeepLength, ReversePlaysTheSampleBackwards)
{
    auto rig = keepLengthRig (clicks (1.0));
    rig.settings.smpReverse = true;
    const auto out = rig.play (72, framesOf (1.0));
    for (const double time : clickTimes)
        EXPECT_NEAR (energyCentroid (out.left, 1.0 - time, 0.05), 1.0 - time, 0.01) << "click at " << time << " s";
}

TEST (KeepLength, LoopedRegionsPlayOn)
{
    for (const int loop : { SampleRegion::loopForward, SampleRegion::loopPingPong })
    {
        auto rig = keepLengthRig (sine (440.0, 0.5));
        rig.settings.smpLoop = loop;
        const auto out = rig.play (67, framesOf (2.0));
        EXPECT_EQ (out.playingFrames, framesOf (2.0));
        EXPECT_GT (VespraTest::rmsOf (segment (out.left, 1.5, 2.0)), 0.5f) << "loop " << loop;
    }
}

namespace
{
struct ReadingCase
{
    const char* name;
    int loop;
    bool reverse;
    float start, end;
    double sampleRate; // the voice runs at 44.1 kHz
};

void PrintTo (const ReadingCase& readingCase, std::ostream* out) { *out << readingCase.name; }
} // namespace

using KeepLengthReading = ::testing::TestWithParam<ReadingCase>;

TEST_P (KeepLengthReading, AtTheRootTheStretcherPassesWhatTapeModeReads)
{
    // Unshifted, the stretcher gives back its input; so a Keep Length note at
    // the root reads the sample frame for frame as a tape-mode note does,
    // through loops, turns and rates, up to the fade before its stop.
    const auto& readingCase = GetParam();
    std::vector<VespraTest::SamplerOutput> outputs;
    for (const bool keepLength : { false, true })
    {
        SamplerRig rig (sampleOf ({ faded (sine (440.0, 0.4), 0.01), sine (300.0, 0.4) }, readingCase.sampleRate));
        rig.settings.smpKeepLength = keepLength;
        rig.settings.smpLoop = readingCase.loop;
        rig.settings.smpReverse = readingCase.reverse;
        rig.settings.smpStart = readingCase.start;
        rig.settings.smpEnd = readingCase.end;
        outputs.push_back (rig.play (60, framesOf (1.0)));
    }
    const int compared = std::min (outputs[0].playingFrames, framesOf (1.0)) - 200;
    float largest = 0.0f;
    for (int i = 0; i < compared; ++i)
        for (const auto side : { &VespraTest::SamplerOutput::left, &VespraTest::SamplerOutput::right })
            largest = std::max (largest, std::abs ((outputs[1].*side)[(size_t) i] - (outputs[0].*side)[(size_t) i]));
    RecordProperty ("largestDifference", std::to_string (largest));
    EXPECT_GT (compared, framesOf (0.1));
    EXPECT_LT (largest, 1.0e-4f);
}

INSTANTIATE_TEST_SUITE_P (Regions,
                          KeepLengthReading,
                          ::testing::Values (ReadingCase{ "Once", SampleRegion::loopOff, false, 0.0f, 1.0f, 44100.0 },
                                             ReadingCase{ "ForwardLoop", SampleRegion::loopForward, false, 0.13f, 0.31f, 44100.0 },
                                             ReadingCase{ "PingPong", SampleRegion::loopPingPong, false, 0.52f, 0.27f, 44100.0 },
                                             ReadingCase{ "ReversedLoop", SampleRegion::loopForward, true, 0.2f, 0.9f, 44100.0 },
                                             ReadingCase{ "OtherRate", SampleRegion::loopPingPong, false, 0.1f, 0.6f, 48000.0 },
                                             ReadingCase{ "TinyRegion", SampleRegion::loopForward, false, 0.5f, 0.5f, 32000.0 }),
                          VespraTest::NameOfCase());

using KeepLengthLevel = ::testing::TestWithParam<bool>;

TEST_P (KeepLengthLevel, AtTheRootMatchesTapeMode)
{
    const auto input = GetParam() ? vowel() : sine (440.0, 1.5);
    std::vector<float> levels;
    for (const bool keepLength : { false, true })
    {
        SamplerRig rig (sampleOf ({ input }));
        rig.settings.smpKeepLength = keepLength;
        levels.push_back (VespraTest::rmsOf (segment (rig.play (60, framesOf (1.5)).left, 0.2, 1.2)));
    }
    const double differenceDb = toDb (levels[1] / levels[0]);
    RecordProperty ("differenceDb", std::to_string (differenceDb));
    EXPECT_LT (std::abs (differenceDb), 1.0);
}

INSTANTIATE_TEST_SUITE_P (Signals, KeepLengthLevel, ::testing::Bool(), [] (const auto& caseInfo)
                          { return caseInfo.param ? "Vowel" : "Sine"; });

namespace
{
/** RMS of a note's steady part: from 0.2 s to 1.2 s, or for a short tape
    note from 15 % to 85 % of its length. */
double steadyLevel (const std::vector<float>& input, int semitones, bool keepLength)
{
    SamplerRig rig (sampleOf ({ input }));
    rig.settings.smpKeepLength = keepLength;
    const double speed = keepLength ? 1.0 : std::exp2 (semitones / 12.0);
    const double seconds = (double) input.size() / rate / speed;
    const auto out = rig.play (60 + semitones, framesOf (seconds));
    return VespraTest::rmsOf (segment (out.left, std::min (0.2, 0.15 * seconds), std::min (1.2, 0.85 * seconds)));
}
} // namespace

using KeepLengthLoudness = ::testing::TestWithParam<std::tuple<bool, int>>;

TEST_P (KeepLengthLoudness, WithFormantsKeptMatchesTapeMode)
{
    // Keeping the formants moves level between the partials, not in or out
    // of the sound: a lone partial has no envelope to follow at all.
    const auto [isVowel, semitones] = GetParam();
    const auto input = isVowel ? vowel() : sine (440.0, 1.5);
    const double differenceDb = toDb (steadyLevel (input, semitones, true) / steadyLevel (input, semitones, false));
    RecordProperty ("differenceDb", std::to_string (differenceDb));
    EXPECT_LT (std::abs (differenceDb), 1.0);
}

INSTANTIATE_TEST_SUITE_P (SignalsAndSemitones,
                          KeepLengthLoudness,
                          ::testing::Combine (::testing::Bool(), ::testing::Values (-24, -12, -5, 7, 12, 24)),
                          [] (const auto& caseInfo)
                          { return pitchCaseName (std::get<0> (caseInfo.param) ? "Vowel" : "Sine", std::get<1> (caseInfo.param)); });

using KeepLengthShiftedLevel = ::testing::TestWithParam<int>;

TEST_P (KeepLengthShiftedLevel, ATransposedSineKeepsTheSamplesLevel)
{
    // With the formants shifted, the stretcher transposes like tape does,
    // and a lone partial keeps its level.
    const int semitones = GetParam();
    const auto input = sine (440.0, 1.5);
    auto rig = keepLengthRig (input);
    rig.settings.smpFormants = false;
    const auto steady = segment (rig.play (60 + semitones, framesOf (1.5)).left, 0.2, 1.2);
    const double levelDb = toDb (VespraTest::rmsOf (steady) / VespraTest::rmsOf (asPlayed (segment (input, 0.2, 1.2))));
    RecordProperty ("levelDb", std::to_string (levelDb));
    EXPECT_LT (std::abs (levelDb), 1.0);
}

INSTANTIATE_TEST_SUITE_P (Semitones, KeepLengthShiftedLevel, ::testing::ValuesIn (semitoneSteps));

using KeepLengthFormants = ::testing::TestWithParam<bool>;

TEST_P (KeepLengthFormants, ResonancesStayWithKeepAndMoveWithShift)
{
    // An octave up: with Keep the resonances of the pulse train stay where
    // they are; with Shift they move an octave up with the partials.
    const bool keep = GetParam();
    auto rig = keepLengthRig (vowel());
    rig.settings.smpFormants = keep;
    const auto out = rig.play (72, framesOf (1.5));

    const double f0 = 2.0 * rate / vowelPeriod;
    const auto levels = harmonicLevelsDb (segment (out.left, 0.4, 0.4 + 235 * vowelPeriod / 2 / rate), f0, 6000.0);
    const auto found = loudestTwoMaxima (levels, f0);
    for (int i = 0; i < 2; ++i)
    {
        const double expected = vowelResonances[i].hz * (keep ? 1.0 : 2.0);
        RecordProperty ("resonance" + std::to_string (i), std::to_string (found[(size_t) i]));
        EXPECT_NEAR (found[(size_t) i] / expected, 1.0, 0.1) << "resonance " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Formants, KeepLengthFormants, ::testing::Bool(), [] (const auto& caseInfo)
                          { return caseInfo.param ? "Keep" : "Shift"; });

TEST (KeepLength, AFormantSwitchActsOnTheSoundingNote)
{
    // Two renders alike until the switch; after it the output changes
    // within one interval of the stretcher and a slice.
    const auto renderSwitchingAt = [] (int switchFrame)
    {
        auto rig = keepLengthRig (vowel());
        rig.beforeSlice = [&rig, switchFrame] (int frame)
        { rig.settings.smpFormants = frame < switchFrame; };
        return rig.play (72, framesOf (1.2)).left;
    };
    const int switchFrame = 640 * sliceFrames;
    const auto held = renderSwitchingAt (framesOf (2.0));
    const auto switched = renderSwitchingAt (switchFrame);
    EXPECT_TRUE (std::equal (held.begin(), held.begin() + switchFrame, switched.begin()));
    const int heard = switchFrame + framesOf (0.03) + sliceFrames;
    const auto after = [&] (const std::vector<float>& x)
    { return std::vector<float> (x.begin() + switchFrame, x.begin() + heard); };
    EXPECT_NE (after (held), after (switched));
}

TEST (KeepLength, ASineShiftedSixOctavesAboveNyquistLeavesNothing)
{
    auto rig = keepLengthRig (faded (sine (1000.0, 1.0), 0.02));
    rig.settings.smpPitch = 6.0f;
    const auto input = asPlayed (sine (1000.0, 1.0));
    const auto out = rig.play (60, framesOf (1.0));
    const double levelDb = toDb (VespraTest::rmsOf (out.left) / VespraTest::rmsOf (input) + 1.0e-12);
    RecordProperty ("levelDb", std::to_string (levelDb));
    EXPECT_LT (levelDb, -60.0);
}

namespace
{
struct PitchCurve
{
    const char* name;
    bool bySequencer; // else by the pitch bend
    double (*octavesAt) (double seconds);
    double highestOctaves;
};

void PrintTo (const PitchCurve& curve, std::ostream* out) { *out << curve.name; }

/** One glide step per slice towards the step's target, as a voice glides. */
float glidedTowards (float current, float target)
{
    constexpr float perSlice = 0.02f;
    return current + (target - current) * perSlice;
}
} // namespace

using KeepLengthPitchChanges = ::testing::TestWithParam<PitchCurve>;

TEST_P (KeepLengthPitchChanges, ChangedEverySliceWithoutClicks)
{
    // A clean sine's second difference never exceeds its amplitude times
    // (2 sin (pi f / rate))^2 at its highest frequency; a click would. The
    // amplitude is taken over each 20 ms, since frames of neighbouring
    // pitches beat a little as they crossfade.
    const auto& curve = GetParam();
    auto rig = keepLengthRig (sine (220.0, 2.5));
    rig.settings.smpSeq = 1;
    rig.beforeSlice = [&] (int frame)
    {
        const double target = curve.octavesAt (frame / rate);
        if (curve.bySequencer)
            rig.seqPitch[0] = glidedTowards (rig.seqPitch[0], (float) target);
        else
            rig.settings.bend = (float) target;
    };
    const auto steady = segment (rig.play (60, framesOf (2.5)).left, 0.3, 2.2);

    const double highest = 220.0 * std::exp2 (curve.highestOctaves);
    const double bendPerAmplitude = std::pow (2.0 * std::sin (pi * highest / rate), 2.0);
    const int window = framesOf (0.02);
    double worst = 0.0;
    for (int from = 0; from + window <= (int) steady.size(); from += window)
    {
        const std::vector<float> part (steady.begin() + from, steady.begin() + from + window);
        worst = std::max (worst, largestBend (part) / (VespraTest::peakOf (part) * bendPerAmplitude));
    }
    RecordProperty ("secondDifferenceToBound", std::to_string (worst));
    EXPECT_LT (worst, 1.1);
}

INSTANTIATE_TEST_SUITE_P (Curves,
                          KeepLengthPitchChanges,
                          ::testing::Values (PitchCurve{ "BendSweep", false, [] (double seconds)
                                                         { return seconds / 2.5; },
                                                         1.0 },
                                             PitchCurve{ "BendVibrato", false, [] (double seconds)
                                                         { return std::sin (twoPi * 5.0 * seconds) / 12.0; },
                                                         1.0 / 12.0 },
                                             PitchCurve{ "SequencerGlide", true, [] (double seconds)
                                                         { return std::floor (seconds * 4.0) * 3.0 / 12.0; },
                                                         2.25 }),
                          VespraTest::NameOfCase());

TEST (KeepLength, NotesAllocateNothing)
{
    auto rig = keepLengthRig (sine (440.0, 1.0));
    rig.settings.smpLoop = SampleRegion::loopPingPong;
    const VespraTest::CarrierDrive drive{ 0.3f, 0.5f, 0.01 };
    const VespraTest::AllocationScope allocations;
    for (const int note : { 48, 60, 84, 30 })
    {
        rig.noteOn (note);
        rig.run (2000, &drive);
    }
    EXPECT_EQ (allocations.allocations(), 0);
    EXPECT_EQ (allocations.frees(), 0);
}
