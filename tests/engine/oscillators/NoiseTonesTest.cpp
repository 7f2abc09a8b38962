#include "engine/oscillators/NoiseTones.h"
#include "RenderHelpers.h"
#include "SignalMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using Vespra::NoiseTones;

namespace
{
constexpr double rate = 44100.0;

std::vector<float> run (NoiseTones& osc, const Vespra::Settings& s, float pitch, int numSamples)
{
    std::vector<float> out ((size_t) numSamples);
    for (int start = 0; start < numSamples; start += 32)
    {
        osc.setUp (s, pitch, (float) rate);
        for (int i = start; i < std::min (numSamples, start + 32); ++i)
            out[(size_t) i] = osc.next();
    }
    return out;
}

/** The generator's 48-bit linear congruence, drawn as a float in 0..1. */
struct ReferenceLcg
{
    uint64_t state;

    float next()
    {
        state = (state * 25214903917ull + 11ull) & ((1ull << 48) - 1);
        const auto bits = (uint32_t) (state >> 16);
        const float x = (float) bits / 4294967296.0f;
        return std::min (x, 0.99999988f);
    }
};

/** Mean spectral level of a noisy signal in a band of +-3 Hz around a frequency. */
double bandLevel (const std::vector<float>& x, double hz)
{
    double sum = 0.0;
    for (int k = -3; k <= 3; ++k)
        sum += VespraTest::amplitudeAt (x.data(), (int) x.size(), hz + k, rate);
    return sum / 7.0;
}

/** Magnitude response of the pink filter at a frequency, from its impulse response. */
double pinkResponse (const std::vector<float>& impulseResponse, double hz)
{
    return VespraTest::amplitudeAt (impulseResponse.data(), (int) impulseResponse.size(), hz, rate);
}
} // namespace

TEST (NoiseTones, EachVoiceDrawsTheSequenceOfItsOwnSeed)
{
    for (int voice = 0; voice < 8; ++voice)
    {
        NoiseTones osc;
        osc.prepare (voice);
        ReferenceLcg reference{ (uint64_t) voice + 1 };
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ (osc.noise.nextFloat(), reference.next()) << "voice " << voice << " draw " << i;
    }
}

TEST (NoiseTones, TwoVoicesPlayingTheSameNoteSoundDifferent)
{
    auto s = VespraTest::quietSettings (rate);
    NoiseTones first, second, firstAgain;
    first.prepare (0);
    second.prepare (1);
    firstAgain.prepare (0);

    const auto a = run (first, s, 5.0f, 4410);
    const auto b = run (second, s, 5.0f, 4410);
    EXPECT_NE (a, b);
    EXPECT_GT (VespraTest::rmsOf (a), 0.0f);
    EXPECT_EQ (a, run (firstAgain, s, 5.0f, 4410)); // reseeding repeats it exactly
}

TEST (NoiseTones, PinkFilterFallsThreeDecibelsPerOctave)
{
    Vespra::PinkNoise pink;
    std::vector<float> impulseResponse (1 << 16);
    impulseResponse[0] = pink.process (1.0f);
    for (size_t i = 1; i < impulseResponse.size(); ++i)
        impulseResponse[i] = pink.process (0.0f);

    for (const double hz : { 40.0, 100.0, 400.0, 1000.0, 3000.0 })
    {
        const double ratio = pinkResponse (impulseResponse, 4.0 * hz) / pinkResponse (impulseResponse, hz);
        EXPECT_NEAR (20.0 * std::log10 (ratio), -6.02, 0.15) << hz << " Hz";
    }
}

TEST (NoiseTones, TonesRingAtTheirPitchAboveTheNote)
{
    auto s = VespraTest::quietSettings (rate);
    s.noiseCutoff = 9.0f;

    for (const auto& [tonePitch, notePitch] : { std::pair{ 0.0f, 5.0f }, std::pair{ 1.0f, 5.0f }, std::pair{ 0.0f, 6.0f } })
    {
        for (auto& p : s.resPitch)
            p = tonePitch;
        NoiseTones osc;
        osc.prepare (0);
        const auto out = run (osc, s, notePitch, 88200);
        const double hz = 440.0 * std::exp2 (tonePitch + notePitch - 5.0);
        const double atTone = bandLevel (out, hz);
        for (const double away : { 0.7, 1.4 })
            EXPECT_GT (atTone, 5.0 * bandLevel (out, hz * away)) << hz << " Hz";
    }
}

TEST (NoiseTones, ClearingTheFiltersKeepsTheGeneratorRunning)
{
    auto s = VespraTest::quietSettings (rate);
    NoiseTones osc;
    osc.prepare (2);
    run (osc, s, 5.0f, 100);
    osc.clearFilters();
    EXPECT_EQ (osc.noiseFilter.ic1, 0.0f);
    EXPECT_EQ (osc.tones[2].ic2, 0.0f);

    ReferenceLcg reference{ 3 };
    for (int i = 0; i < 100; ++i)
        reference.next();
    EXPECT_EQ (osc.noise.nextFloat(), reference.next());
}
