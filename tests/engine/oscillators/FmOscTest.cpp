#include "engine/oscillators/FmOsc.h"
#include "FactorChange.h"
#include "RenderHelpers.h"
#include "SignalMeasures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using Vespra::FmOsc;

namespace
{
constexpr double rate = 44100.0;
constexpr float a440 = 5.0f;

struct FmRig
{
    explicit FmRig (const Vespra::Settings& s)
        : settings (s) {}

    std::vector<float> run (float pitch, int numSamples, float env2Out = 0.0f)
    {
        std::vector<float> out ((size_t) numSamples);
        for (int start = 0; start < numSamples; start += Vespra::maxSliceFrames)
        {
            osc.setUp (settings, pitch, env2Out, rate);
            runSlice (out.data() + start, std::min (Vespra::maxSliceFrames, numSamples - start));
        }
        return out;
    }

    /** The voice's order: the Carrier route reads the sampler between the
        two halves of the slice, the Mod routes before them. */
    void runSlice (float* out, int n)
    {
        Vespra::SliceBuffer mono, carriers;
        if (osc.carriesTheSample())
            osc.runModulators (nullptr, n);
        for (int i = 0; i < n; ++i)
        {
            const auto frame = sampler.nextFrame (settings, i);
            mono[i] = frame.mono;
            if (osc.carriesTheSample())
                carriers[i] = osc.sampledCarrier (settings, frame, sampler, i);
        }
        if (!osc.carriesTheSample())
            osc.runModulators (mono, n);
        osc.runCarrier (out, carriers, n);
    }

    Vespra::Settings settings;
    FmOsc osc;
    Vespra::StretchState stretch;
    Vespra::SamplerPart sampler{ stretch };
};

struct TypeCase
{
    int type;
    bool free;
    float expectedPeak;
};

void PrintTo (const TypeCase& c, std::ostream* os)
{
    *os << "type " << (char) ('A' + c.type) << (c.free ? ", Free" : ", Key");
}

class FmType : public ::testing::TestWithParam<TypeCase>
{
};
} // namespace

TEST_P (FmType, OnlyTypeAWithKeyHearsItsModulators)
{
    const auto c = GetParam();
    auto s = VespraTest::quietSettings (rate);
    s.fmType = c.type;
    s.fmFix = c.free;
    s.fmFreq = 0.0f;
    s.fmDepth = 0.0f; // no modulation: what is heard is what is summed

    FmRig rig (s);
    const auto out = rig.run (a440, 44100);
    EXPECT_NEAR (VespraTest::peakOf (out), c.expectedPeak, 0.01f);
    const double carrier = VespraTest::amplitudeAt (out.data(), 44100, 440.0, rate);
    EXPECT_NEAR (carrier, c.type == FmOsc::typeA && !c.free ? 11.0 : 5.0, 0.05);
}

// Type A's modulators sit at the carrier's own pitch and phase: 3 * 2 + 5 = 11.
INSTANTIATE_TEST_SUITE_P (Types, FmType, ::testing::Values (TypeCase{ 0, false, 11.0f }, TypeCase{ 0, true, 5.0f }, TypeCase{ 1, false, 5.0f }, TypeCase{ 3, false, 5.0f }, TypeCase{ 6, false, 5.0f }, TypeCase{ 6, true, 5.0f }));

TEST (FmOsc, TypesSetTheModulatorOctaves)
{
    const float mod1[]{ 0, 0, 0, 1, 1, 2, 2.6666667f };
    const float mod2[]{ 0, 1, 2, 1, 2, 2, 0 };
    auto s = VespraTest::quietSettings (rate);
    s.fmFreq = 0.0f;
    for (int type = 0; type < 7; ++type)
    {
        s.fmType = type;
        FmOsc osc;
        osc.setUp (s, a440, 0.0f, rate);
        EXPECT_NEAR (std::log2 (osc.inc[FmOsc::mod1] / osc.inc[FmOsc::carrier]), mod1[type], 1.0e-5) << type;
        EXPECT_NEAR (std::log2 (osc.inc[FmOsc::mod2] / osc.inc[FmOsc::carrier]), mod2[type], 1.0e-5) << type;
    }
}

TEST (FmOsc, FreeModulatorsIgnoreTheNoteAndKeyModulatorsFollowIt)
{
    auto s = VespraTest::quietSettings (rate);
    s.fmFreq = 0.5f;
    s.fmType = 1;

    for (const bool free : { false, true })
    {
        s.fmFix = free;
        FmOsc low, high;
        low.setUp (s, a440, 0.0f, rate);
        high.setUp (s, a440 + 1.0f, 0.0f, rate);
        EXPECT_NEAR (high.inc[FmOsc::carrier] / low.inc[FmOsc::carrier], 2.0, 1.0e-6);
        EXPECT_NEAR (high.inc[FmOsc::mod1] / low.inc[FmOsc::mod1], free ? 1.0 : 2.0, 1.0e-6);
    }

    // Free: the modulators stand at pitch Freqs + offset from 0 (A at 440 Hz is 5).
    s.fmFix = true;
    s.fmFreq = 5.0f;
    FmOsc osc;
    osc.setUp (s, 2.0f, 0.0f, rate);
    EXPECT_NEAR (osc.inc[FmOsc::mod1] * rate, 440.0, 1.0e-3);
    EXPECT_NEAR (osc.inc[FmOsc::mod2] * rate, 880.0, 1.0e-3);
}

TEST (FmOsc, FreqsMoveInWholeSemitonesAndTuneDetunesTheModulatorsApart)
{
    auto s = VespraTest::quietSettings (rate);
    s.fmType = 0;
    s.fmFreq = 0.04f; // below half a semitone: none
    s.fmDetune = 0.01f; // Key: octaves as they stand
    FmOsc osc;
    osc.setUp (s, a440, 0.0f, rate);
    EXPECT_NEAR (std::log2 (osc.inc[FmOsc::mod1] / osc.inc[FmOsc::carrier]), 0.01, 1.0e-5);
    EXPECT_NEAR (std::log2 (osc.inc[FmOsc::mod2] / osc.inc[FmOsc::carrier]), -0.01, 1.0e-5);

    s.fmFix = true; // Free: the Tune knob reaches 500 times as far
    s.fmFreq = 0.05f; // rounds to one semitone
    s.fmDetune = 0.001f;
    osc.setUp (s, a440, 0.0f, rate);
    EXPECT_NEAR (std::log2 (osc.inc[FmOsc::mod1] * rate / 440.0), 1.0 / 12.0 - 5.0 + 0.5, 1.0e-5);
}

TEST (FmOsc, Env2SweepsTheModulators)
{
    auto s = VespraTest::quietSettings (rate);
    s.fmSweep = 1.5f;
    FmOsc osc;
    osc.setUp (s, a440, 10.0f, rate);
    EXPECT_NEAR (std::log2 (osc.inc[FmOsc::mod1] / osc.inc[FmOsc::carrier]), 1.5, 1.0e-5);
    osc.setUp (s, a440, 5.0f, rate);
    EXPECT_NEAR (std::log2 (osc.inc[FmOsc::mod2] / osc.inc[FmOsc::carrier]), 0.75, 1.0e-5);
}

TEST (FmOsc, DepthPutsSidebandsAroundTheCarrier)
{
    auto s = VespraTest::quietSettings (rate);
    s.fmType = 3; // Mod 1 an octave up
    s.fmFreq = 0.0f;
    const double sideband = 3.0 * 440.0; // carrier + modulator

    for (const float depth : { 0.0f, 5.0f })
    {
        s.fmDepth = depth;
        FmRig rig (s);
        const auto out = rig.run (a440, 44100);
        const double level = VespraTest::amplitudeAt (out.data(), 44100, sideband, rate);
        if (depth == 0.0f)
            EXPECT_LT (level, 1.0e-3);
        else
            EXPECT_GT (level, 0.5);
    }
}

TEST (FmOsc, SampleRoutesNeedASampleOfAtLeastTwoFrames)
{
    auto s = VespraTest::quietSettings (rate);
    s.fmType = 3;
    s.fmFreq = 0.0f;
    s.fmDepth = 5.0f;
    s.fmSampleRoute = FmOsc::routeMod1;

    FmRig normal (s);
    const auto reference = normal.run (a440, 4410);

    // No sample, or a 1-frame sample: the route is off and FM is unchanged.
    const auto oneFrame = VespraTest::makeSample (1);
    for (const Vespra::SampleData* sample : { static_cast<const Vespra::SampleData*> (nullptr), static_cast<const Vespra::SampleData*> (oneFrame.get()) })
    {
        auto routed = s;
        routed.fmSampleRoute = FmOsc::routeMod1;
        routed.sample = sample;
        FmRig rig (routed);
        EXPECT_EQ (rig.run (a440, 4410), reference);
    }

    // With a sample, Mod 1 is the sampler's mono value: silent while its part
    // does not play, which leaves the carrier unmodulated.
    const auto sample = VespraTest::makeSample (1000);
    s.sample = sample.get();
    FmRig rig (s);
    const auto out = rig.run (a440, 44100);
    EXPECT_LT (VespraTest::amplitudeAt (out.data(), 44100, 3.0 * 440.0, rate), 1.0e-3);
    EXPECT_NEAR (VespraTest::amplitudeAt (out.data(), 44100, 440.0, rate), 5.0, 0.01);

    // The Carrier route plays the sampler's carrier value: nothing while it is silent.
    s.fmSampleRoute = FmOsc::routeCarrier;
    FmRig carrierRig (s);
    EXPECT_EQ (VespraTest::peakOf (carrierRig.run (a440, 4410)), 0.0f);
}

TEST (FmOsc, MatchesItsOperatorChainWorkedOutInDoublePrecision)
{
    auto s = VespraTest::quietSettings (rate);
    s.fmFreq = 0.25f;
    s.fmDetune = 0.01f;
    s.fmDepth = 5.0f;

    // Three octaves below A 440: higher up, this depth spreads type E's
    // sidebands past the Nyquist frequency, and the slice is oversampled.
    for (const int type : { 0, 4 })
    {
        s.fmType = type;
        FmRig rig (s);
        const auto out = rig.run (a440 - 3.0f, 8820);
        ASSERT_EQ (rig.osc.oversampling(), 1);

        // The phases step as the oscillator's do; the sines in double precision.
        const double d = s.fmDepth / 10.0;
        double phase[3]{}, largestError = 0.0;
        for (const float x : out)
        {
            for (int op = 0; op < 3; ++op)
                phase[op] = phase[op] + rig.osc.inc[op] - std::floor (phase[op] + rig.osc.inc[op]);
            const double m2 = std::sin (6.283185307179586 * phase[FmOsc::mod2]);
            const double m1 = std::sin (6.283185307179586 * (phase[FmOsc::mod1] + d * m2));
            const double c = std::sin (6.283185307179586 * (phase[FmOsc::carrier] + d * m1));
            const double expected = type == FmOsc::typeA ? 3.0 * (m1 + m2) + 5.0 * c : 5.0 * c;
            largestError = std::max (largestError, std::abs (x - expected));
        }
        // 100 dB below peaks of 5 to 11; a wrong operator or depth is out by
        // far more.
        EXPECT_LT (largestError, 1.0e-4) << "type " << type;
    }
}

TEST (FmOsc, RunningSilentlyMovesThePhasesAsPlaying)
{
    auto s = VespraTest::quietSettings (rate);
    s.fmType = 5;
    s.fmDepth = 7.0f;
    s.fmFreq = 1.3f;

    FmOsc played, silent;
    std::vector<float> out (32);
    for (int slice = 0; slice < 500; ++slice)
    {
        played.setUp (s, a440, 0.0f, rate);
        silent.setUp (s, a440, 0.0f, rate);
        played.runModulators (nullptr, 32);
        played.runCarrier (out.data(), nullptr, 32);
        silent.runSilently (32);
    }
    for (int op = 0; op < 3; ++op)
        EXPECT_EQ (silent.phase[op], played.phase[op]) << op;
}

namespace
{
/** An FM bell high on the keyboard: Mod 1 and Mod 2 an octave above a
    carrier at 4200 Hz, a whole-number ratio, so that every sideband is a
    harmonic of 4200 Hz and whatever folds back from past 22.05 kHz lands
    2100 Hz off them. At 44.1 kHz a second holds each on a bin of its own. */
struct BellCase
{
    float depth;
    double foldedDb; // aim, relative to the harmonics
};

void PrintTo (const BellCase& c, std::ostream* os)
{
    *os << "depth " << c.depth;
}

Vespra::Settings bellSettings (float depth)
{
    auto s = VespraTest::quietSettings (rate);
    s.fmType = 3; // D: both modulators an octave up
    s.fmFreq = 0.0f;
    s.fmDepth = depth;
    return s;
}

class FmBell : public ::testing::TestWithParam<BellCase>
{
protected:
    static constexpr double carrierHz = 4200.0;
    static constexpr int numSamples = 44100;

    /** Twice the magnitude of the k-th Fourier coefficient of the chain's
        continuous output, one carrier period long. */
    static double idealHarmonic (float depth, int k)
    {
        constexpr double twoPi = 6.283185307179586;
        const double d = depth / 10.0;
        return VespraTest::harmonicOfPeriod ([d] (double t) // t in carrier periods
                                             {
                                                 const double m2 = std::sin (twoPi * 2.0 * t);
                                                 const double m1 = std::sin (twoPi * (2.0 * t + d * m2));
                                                 return 5.0 * std::sin (twoPi * (t + d * m1)); },
                                             k);
    }
};

float pitchOfHz (double hz)
{
    return (float) (5.0 + std::log2 (hz / 440.0));
}
} // namespace

TEST_P (FmBell, SidebandsPastTheNyquistFrequencyFoldNothingBack)
{
    const auto c = GetParam();
    FmRig rig (bellSettings (c.depth));
    const auto out = rig.run (pitchOfHz (carrierHz), numSamples);
    EXPECT_GT (rig.osc.oversampling(), 1);

    double harmonics = 0.0, folded = 0.0;
    for (int k = 1; k * carrierHz < 0.5 * rate; ++k)
    {
        const double level = VespraTest::amplitudeAt (out.data(), numSamples, k * carrierHz, rate);
        const double between = VespraTest::amplitudeAt (out.data(), numSamples, (k - 0.5) * carrierHz, rate);
        harmonics += level * level;
        folded += between * between;
        // Below 0.45 of the rate the sidebands are those of the chain itself,
        // to within the filters' ripple.
        if (k * carrierHz < 0.45 * rate)
        {
            EXPECT_NEAR (level, idealHarmonic (c.depth, k), 1.0e-4) << "harmonic " << k;
        }
    }
    EXPECT_LT (10.0 * std::log10 (folded / harmonics), c.foldedDb);
}

TEST_P (FmBell, TheSameBellLowerDownIsPlayedAtTheRate)
{
    const auto c = GetParam();
    FmRig rig (bellSettings (c.depth));
    rig.run (pitchOfHz (carrierHz / 16.0), 64);
    EXPECT_EQ (rig.osc.oversampling(), 1);
}

// Played at the rate, these fold back -12 to -25 dB.
INSTANTIATE_TEST_SUITE_P (Depths, FmBell, ::testing::Values (BellCase{ 0.8f, -110.0 }, BellCase{ 1.5f, -110.0 }, BellCase{ 3.0f, -110.0 }));

namespace
{
/** The bell of FmBell at depth 0.8, its carrier at carrierHz. */
template <int carrierHz>
struct BellPlayer
{
    FmRig rig{ bellSettings (0.8f) };

    void playSlice (float* out)
    {
        rig.osc.setUp (rig.settings, pitchOfHz (carrierHz), 0.0f, rate);
        rig.runSlice (out, Vespra::maxSliceFrames);
    }
    int oversampling() const { return rig.osc.oversampling(); }
};
} // namespace

TEST (FmOsc, ChangingTheFactorMidNoteJoinsUp)
{
    // The bell played at its own factor throughout (1 low down, 4 high up),
    // and again with a stretch of slices at eight times the rate: the
    // filters must start from what they would have held, and every factor
    // keep the same time.
    VespraTest::expectFactorChangeJoinsUp<BellPlayer<1050>> (-100.0);
    VespraTest::expectFactorChangeJoinsUp<BellPlayer<4200>> (-100.0);
}

TEST (FmOsc, OversamplesAsFarAsItGoesUnlessAnOperatorLiesBeyondEveryFactor)
{
    // Type G at full depth on C8: the sidebands reach past 7.5 times the
    // rate, where no factor holds them all; the highest still holds all
    // but the faintest.
    auto s = VespraTest::quietSettings (rate);
    s.fmType = 6;
    s.fmDepth = 2.0f;
    FmRig bell (s);
    bell.run (pitchOfHz (8372.0), 64);
    EXPECT_EQ (bell.osc.oversampling(), 8);

    // Free modulators with the Tune knob at its top: Mod 1 some five times
    // the rate, past the Nyquist frequency of eight times it. What is heard
    // of it is the fold itself, played at the rate.
    s.fmFix = true;
    s.fmFreq = 3.0f;
    s.fmDetune = 0.016667f;
    FmRig noise (s);
    noise.run (pitchOfHz (440.0), 64);
    EXPECT_GT (noise.osc.inc[FmOsc::mod1], 4.0);
    EXPECT_EQ (noise.osc.oversampling(), 1);
}

TEST (FmOsc, PhasesSteppedTogetherPlayExactlyAsEachAlone)
{
    auto s = VespraTest::quietSettings (rate);
    s.fmDepth = 4.0f;
    s.fmType = 2;
    // The last case takes one carrier past the rate, whose phase wraps more
    // than once a sample.
    for (const float topPitch : { 9.0f, 13.0f })
    {
        constexpr int count = FmOsc::maxTogether;
        FmRig together[count]{ FmRig (s), FmRig (s), FmRig (s), FmRig (s), FmRig (s), FmRig (s), FmRig (s), FmRig (s) };
        FmRig alone[count]{ FmRig (s), FmRig (s), FmRig (s), FmRig (s), FmRig (s), FmRig (s), FmRig (s), FmRig (s) };
        FmOsc* lanes[count];
        for (int k = 0; k < count; ++k)
            lanes[k] = &together[k].osc;
        for (int slice = 0; slice < 40; ++slice)
        {
            const int n = slice % 3 == 0 ? 5 : Vespra::maxSliceFrames;
            for (int k = 0; k < count; ++k)
            {
                const float pitch = k == count - 1 ? topPitch : 2.0f + 0.7f * (float) k + 0.02f * (float) slice;
                together[k].osc.setUp (s, pitch, 0.0f, rate);
                alone[k].osc.setUp (s, pitch, 0.0f, rate);
            }
            FmOsc::advanceTogether (lanes, count, n);
            for (int k = 0; k < count; ++k)
            {
                Vespra::SliceBuffer outTogether, outAlone;
                together[k].runSlice (outTogether, n);
                alone[k].runSlice (outAlone, n);
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (outTogether[i], outAlone[i]) << "top pitch " << topPitch << ", voice " << k << ", slice " << slice;
            }
        }
    }
}
