#include "engine/oscillators/HarmonicsOsc.h"
#include "FactorChange.h"
#include "RenderHelpers.h"
#include "SignalMeasures.h"
#include "engine/Pitch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using Vespra::HarmonicsOsc;

namespace
{
constexpr double rate = 44100.0;

float pitchOf (double hz)
{
    return (float) (5.0 + std::log2 (hz / 440.0));
}

Vespra::Settings allHarmonics()
{
    auto s = VespraTest::quietSettings (rate);
    for (auto& h : s.harm)
        h = 10.0f;
    return s;
}

std::vector<float> run (HarmonicsOsc& osc, int numSamples)
{
    std::vector<float> out ((size_t) numSamples);
    for (int start = 0; start < numSamples; start += Vespra::maxSliceFrames)
        osc.process (out.data() + start, std::min (Vespra::maxSliceFrames, numSamples - start));
    return out;
}
} // namespace

TEST (HarmonicsOsc, SilencesHarmonicsAtOrAbove045OfTheRate)
{
    HarmonicsOsc osc;
    osc.setUp (allHarmonics(), pitchOf (5000.0), 0.0f, rate);
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ (osc.amp[n - 1] > 0.0f, n <= 3) << "harmonic " << n;

    const auto out = run (osc, 44100);
    for (int n = 1; n <= 4; ++n)
    {
        const double level = VespraTest::amplitudeAt (out.data(), 44100, 5000.0 * n, rate);
        if (n <= 3)
            EXPECT_GT (level, 1.0) << "harmonic " << n;
        else
            EXPECT_LT (level, 1.0e-3) << "harmonic " << n;
    }
}

TEST (HarmonicsOsc, FundamentalAbove045OfTheRateSilencesTheOscillator)
{
    HarmonicsOsc osc;
    osc.setUp (allHarmonics(), pitchOf (0.46 * rate), 0.0f, rate);
    EXPECT_EQ (VespraTest::peakOf (run (osc, 1000)), 0.0f);
}

TEST (HarmonicsOsc, LevelsAndEnvelopeAmountsSetEachHarmonic)
{
    auto s = VespraTest::quietSettings (rate);
    s.harm[1] = 4.0f;
    s.harmEnv[1] = 10.0f; // 4 + 10 * 0.5 = 9
    s.harm[2] = 8.0f;
    s.harmEnv[2] = 10.0f; // limited to 10
    s.harm[3] = -3.0f; // below 0: silent

    HarmonicsOsc osc;
    osc.setUp (s, pitchOf (100.0), 5.0f, rate);
    EXPECT_FLOAT_EQ (osc.amp[1], 0.9f);
    EXPECT_FLOAT_EQ (osc.amp[2], 1.0f);
    EXPECT_EQ (osc.amp[3], 0.0f);
    EXPECT_EQ (osc.amp[0], 0.0f);

    s = VespraTest::quietSettings (rate);
    osc.setUp (s, pitchOf (100.0), 10.0f, rate);
    EXPECT_EQ (VespraTest::peakOf (run (osc, 1000)), 0.0f); // every level 0: silent
}

TEST (HarmonicsOsc, SumIsHeldToASteadyLevel)
{
    HarmonicsOsc osc;
    osc.setUp (allHarmonics(), pitchOf (100.0), 0.0f, rate);
    const auto out = run (osc, 4410);
    // Eight equal harmonics in sine phase sum to at most 8 / sqrt (8) * 5.
    const float peak = VespraTest::peakOf (out);
    EXPECT_GT (peak, 5.0f);
    EXPECT_LE (peak, 5.0f * std::sqrt (8.0f) + 1.0e-3f);
    EXPECT_NEAR (VespraTest::rmsOf (out), 5.0f / std::sqrt (2.0f), 0.01f);
}

TEST (HarmonicsOsc, EnvToSyncRaisesThePitchWithSyncOff)
{
    auto s = VespraTest::quietSettings (rate);
    s.harm[0] = 10.0f;
    s.envSync = 1.0f;

    HarmonicsOsc osc;
    osc.setUp (s, pitchOf (440.0), 0.0f, rate);
    const double still = osc.inc;
    osc.setUp (s, pitchOf (440.0), 10.0f, rate);
    EXPECT_NEAR (osc.inc / still, 2.0, 1.0e-5);
    EXPECT_NEAR (VespraTest::frequencyOf (run (osc, 44100), rate), 880.0, 0.01);
}

TEST (HarmonicsOsc, SyncedAtPitchZeroRunsAtTheMastersFrequency)
{
    auto s = VespraTest::quietSettings (rate);
    s.harm[0] = 10.0f;
    s.osc1Sync = true;

    HarmonicsOsc osc;
    osc.setUp (s, pitchOf (440.0), 0.0f, rate);
    EXPECT_NEAR (osc.syncInc, osc.inc, 1.0e-12);
    EXPECT_NEAR (VespraTest::frequencyOf (run (osc, 44100), rate), 440.0, 0.01);
}

TEST (HarmonicsOsc, SyncedAboveTheMasterRepeatsAtTheMastersPeriod)
{
    auto s = VespraTest::quietSettings (rate);
    s.harm[0] = 10.0f;
    s.osc1Sync = true;
    s.syncPitch = 0.7f;

    HarmonicsOsc osc;
    osc.setUp (s, pitchOf (441.0), 0.0f, rate); // a master period of 100 samples
    const auto out = run (osc, 4410);
    float largestDifference = 0.0f;
    for (int i = 1000; i + 100 < (int) out.size(); ++i)
        largestDifference = std::max (largestDifference, std::abs (out[(size_t) i] - out[(size_t) i + 100]));
    EXPECT_LT (largestDifference, 0.5f);
    EXPECT_GT (VespraTest::amplitudeAt (out.data(), 4400, 441.0, rate), 0.3);
}

TEST (HarmonicsOsc, SyncMasterAtOrAboveTheRateKeepsItsPhaseInRange)
{
    auto s = VespraTest::quietSettings (rate);
    s.harm[0] = 10.0f;
    s.osc1Sync = true;

    for (const float pitch : { pitchOf (1.01 * rate), pitchOf (3.7 * rate), 20.0f, 40.0f })
    {
        HarmonicsOsc osc;
        osc.setUp (s, pitch, 0.0f, rate);
        ASSERT_GE (osc.syncInc, 1.0);
        for (int i = 0; i < 100000; ++i)
        {
            float x;
            osc.process (&x, 1);
            ASSERT_TRUE (std::isfinite (x));
            ASSERT_GE (osc.syncPhase, 0.0);
            ASSERT_LT (osc.syncPhase, 1.0) << "pitch " << pitch << " sample " << i;
            ASSERT_GE (osc.phase, 0.0);
            ASSERT_LT (osc.phase, 1.0);
        }
    }
}

TEST (HarmonicsOsc, MatchesItsHarmonicsWorkedOutInDoublePrecision)
{
    auto s = VespraTest::quietSettings (rate);
    for (int n = 0; n < 8; ++n)
        s.harm[n] = 10.0f - (float) n;

    for (const double hz : { 30.0, 440.0, 2500.0 })
    {
        for (const int sliceLength : { 32, 7 })
        {
            HarmonicsOsc osc;
            osc.setUp (s, pitchOf (hz), 0.0f, rate);
            double power = 0.0;
            for (const float a : osc.amp)
                power += (double) a * a;
            const double norm = std::sqrt (std::max (power, 1.0));

            double phase = 0.0, largestError = 0.0;
            std::vector<float> out ((size_t) sliceLength);
            for (int start = 0; start < 8820; start += sliceLength)
            {
                osc.process (out.data(), sliceLength);
                for (const float x : out)
                {
                    phase = phase + osc.inc - std::floor (phase + osc.inc);
                    double sum = 0.0;
                    for (int n = 1; n <= 8; ++n)
                        sum += osc.amp[n - 1] * std::sin (6.283185307179586 * n * phase);
                    largestError = std::max (largestError, std::abs (x - 5.0 * sum / norm));
                }
            }
            // 100 dB below a signal of several units; a wrong harmonic or
            // phase is out by far more.
            EXPECT_LT (largestError, 1.0e-4) << hz << " Hz, slices of " << sliceLength;
        }
    }
}

TEST (HarmonicsOsc, RunningSilentlyMovesThePhasesAsPlaying)
{
    auto s = allHarmonics();
    s.osc1Sync = true;
    s.syncPitch = 0.45f;

    HarmonicsOsc played, silent;
    std::vector<float> out (32);
    for (int slice = 0; slice < 500; ++slice)
    {
        played.setUp (s, pitchOf (330.0), 0.0f, rate);
        silent.setUp (s, pitchOf (330.0), 0.0f, rate);
        played.process (out.data(), 32);
        silent.runSilently (32);
    }
    EXPECT_EQ (silent.phase, played.phase);
    EXPECT_EQ (silent.syncPhase, played.syncPhase);
}

namespace
{
/** A synced Osc 1 whose master is an A, a whole number of hertz that a float
    pitch holds exactly: in a second at 44.1 kHz each of its harmonics falls on
    a bin of the DFT, and whatever folds back lands between them, so that all
    that is not harmonic has folded. */
struct SyncCase
{
    double masterHz;
    float slaveOctaves; // Sync Pitch
    int factor; // the oversampling that the slave's harmonics call for
    double foldedDb; // aim for the folded energy, relative to the whole
};

void PrintTo (const SyncCase& c, std::ostream* os)
{
    *os << "master " << c.masterHz << " Hz, slave " << c.slaveOctaves << " octaves up";
}

constexpr float leadLevels[]{ 10, 8, 6, 5, 4, 3, 3, 2 };

Vespra::Settings leadSettings (float slaveOctaves)
{
    auto s = VespraTest::quietSettings (rate);
    std::copy (std::begin (leadLevels), std::end (leadLevels), s.harm);
    s.osc1Sync = true;
    s.syncPitch = slaveOctaves;
    return s;
}

class SyncSweep : public ::testing::TestWithParam<SyncCase>
{
protected:
    static constexpr int numSamples = 44100;

    /** Twice the magnitude of the k-th Fourier coefficient of the continuous
        synced waveform: each master period is the slave's harmonics from
        phase 0, for as long as the period lasts. */
    static double idealHarmonic (const HarmonicsOsc& osc, int k)
    {
        constexpr double twoPi = 6.283185307179586;
        const double slaveCycles = osc.inc / osc.syncInc;
        double power = 0.0;
        for (const float a : osc.amp)
            power += (double) a * a;
        const double gain = 5.0 / std::sqrt (std::max (power, 1.0));
        return VespraTest::harmonicOfPeriod ([&] (double t) // t in master periods
                                             {
                                                 double y = 0.0;
                                                 for (int n = 1; n <= 8; ++n)
                                                     y += osc.amp[n - 1] * std::sin (twoPi * n * slaveCycles * t);
                                                 return gain * y; },
                                             k);
    }
};
} // namespace

TEST_P (SyncSweep, RestartsFoldNothingBackAndKeepTheHarmonics)
{
    const auto c = GetParam();
    HarmonicsOsc osc;
    osc.setUp (leadSettings (c.slaveOctaves), pitchOf (c.masterHz), 0.0f, rate);
    EXPECT_EQ (osc.oversampling(), c.factor);
    // The second second: the first holds the note's start, which no
    // correction can reach back before.
    auto out = run (osc, 2 * numSamples);
    out.erase (out.begin(), out.begin() + numSamples);

    // The whole, the offset and the harmonics, each as mean square.
    double whole = 0.0, offset = 0.0;
    for (const float x : out)
    {
        whole += (double) x * x / numSamples;
        offset += (double) x / numSamples;
    }
    double harmonics = offset * offset;
    for (int k = 1; k * c.masterHz < 0.5 * rate; ++k)
    {
        const double level = VespraTest::amplitudeAt (out.data(), numSamples, k * c.masterHz, rate);
        harmonics += level * level / 2.0;
        // Up to a third of the rate the restarts' own harmonics pass as they are.
        if (k * c.masterHz < rate / 3.0)
        {
            EXPECT_NEAR (level, idealHarmonic (osc, k), 2.0e-3) << "harmonic " << k;
        }
    }
    EXPECT_LT (10.0 * std::log10 ((whole - harmonics) / whole), c.foldedDb);
}

// A plain restart folds back -20 to -40 dB here. The corrections take the
// jumps of value, slope and curvature; where the slave's harmonics reach so
// high that the jumps of the further derivatives, which they leave, would
// weigh, the slice is worked out at twice or four times the rate.
INSTANTIATE_TEST_SUITE_P (SlavePitches, SyncSweep, ::testing::Values (SyncCase{ 440.0, 0.35f, 1, -84.0 }, SyncCase{ 440.0, 1.25f, 2, -98.0 }, SyncCase{ 1760.0, 0.65f, 4, -97.0 }, SyncCase{ 3520.0, 1.25f, 4, -88.0 }));

namespace
{
/** A steady synced lead on A 440, its Sync Pitch in hundredths of an octave. */
template <int slaveHundredths>
struct LeadPlayer
{
    HarmonicsOsc osc;

    void playSlice (float* out)
    {
        osc.setUp (leadSettings (slaveHundredths / 100.0f), pitchOf (440.0), 0.0f, rate);
        osc.process (out, Vespra::maxSliceFrames);
    }
    int oversampling() const { return osc.oversampling(); }
};
} // namespace

TEST (HarmonicsOsc, ChangingTheFactorMidNoteJoinsUp)
{
    // A steady synced lead played at its own factor throughout, and again
    // with a stretch of slices at eight times the rate: the filters must
    // start from what they would have held, and every factor keep the same
    // time. The lead played at the rate differs by what it folds, some 85 dB
    // down.
    VespraTest::expectFactorChangeJoinsUp<LeadPlayer<35>> (-80.0);
    VespraTest::expectFactorChangeJoinsUp<LeadPlayer<125>> (-90.0);
}
