/*
 * Holds a noise oscillator to references worked out one sample at a time. The signal runs from a
 * seeded random generator through a pink filter and a low-pass into three resonant band-passes,
 * whose outputs are summed. The generator, the filter chain and the stepping of several voices at
 * once are compared bit for bit, while the pink slope and the ringing pitches are measured from
 * spectra. An oscillator is prepared with its voice number first, then set up before each slice it
 * plays.
 */
#include "engine/oscillators/NoiseTones.h"
#include "RenderHelpers.h"
#include "SignalMeasures.h"
#include "engine/Pitch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using Vespra::NoiseTones;

namespace
{
constexpr double rate = 44100.0;

// Sets the oscillator up anew before each slice, while its filter and generator states carry on
// from one slice, and one call, to the next. The last slice is cut to what remains: 4410 samples
// in slices of 32 end with one of 26.
std::vector<float> run (NoiseTones& osc, const Vespra::Settings& s, float pitch, int numSamples, int sliceLength = Vespra::maxSliceFrames)
{
    std::vector<float> out ((size_t) numSamples);
    for (int start = 0; start < numSamples; start += sliceLength)
    {
        osc.setUp (s, pitch, (float) rate);
        osc.process (out.data() + start, std::min (sliceLength, numSamples - start));
    }
    return out;
}

/** The generator's 48-bit linear congruence, drawn as a float in 0..1. */
struct ReferenceLcg
{
    uint64_t state;

    float next()
    {
        // The product may wrap at 64 bits without harm, since the mask keeps the low 48. From
        // state 1 it gives 25214903928, whose upper 32 of 48 bits are 384748, so the draw is about
        // 0.0000896.
        state = (state * 25214903917ull + 11ull) & ((1ull << 48) - 1);
        const auto bits = (uint32_t) (state >> 16);
        const float x = (float) bits / 4294967296.0f;
        // Bits close to 2^32 round up to it as a float and would give exactly 1; the limit keeps
        // the draw below that.
        return std::min (x, 0.99999988f);
    }
};

/** The pink filter in its published form, one state at a time. */
struct ReferencePink
{
    float b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;

    float process (float white)
    {
        b0 = 0.99886f * b0 + white * 0.0555179f;
        b1 = 0.99332f * b1 + white * 0.0750759f;
        b2 = 0.96900f * b2 + white * 0.1538520f;
        b3 = 0.86650f * b3 + white * 0.3104856f;
        b4 = 0.55000f * b4 + white * 0.5329522f;
        b5 = -0.7616f * b5 - white * 0.0168980f;
        const float pink = b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362f;
        // Stored after the sum, so that this term reaches the output one sample late.
        b6 = white * 0.115926f;
        return pink;
    }
};

/** Mean spectral level of a noisy signal in a band of +-3 Hz around a frequency. */
double bandLevel (const std::vector<float>& x, double hz)
{
    // A single bin of noise scatters widely, so seven, 1 Hz apart, are averaged.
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

TEST (NoiseTones, MatchesItsFiltersSteppedOneAtATime)
{
    auto s = VespraTest::quietSettings (rate);
    s.noiseCutoff = 8.0f;
    s.resPitch[0] = -1.0f;
    s.resPitch[1] = 0.25f;
    s.resPitch[2] = 1.5f;

    for (const int sliceLength : { 32, 7, 1 })
    {
        // The Noise Filter at Q 10.5, the tones at Q 40.5 above the note,
        // each stepped on its own.
        Vespra::Svf noiseFilter, tones[3];
        noiseFilter.setUp (Vespra::Pitch::toHz (s.noiseCutoff), 10.5f, (float) rate);
        for (int t = 0; t < 3; ++t)
            tones[t].setUp (Vespra::Pitch::toHz (s.resPitch[t] + 5.0f), 40.5f, (float) rate);
        ReferencePink pink;
        // Voice 3 is seeded with its number plus one, hence 4 here.
        juce::Random random (4);

        NoiseTones osc;
        osc.prepare (3);
        const auto out = run (osc, s, 5.0f, 4410, sliceLength);
        for (int i = 0; i < (int) out.size(); ++i)
        {
            // One draw per sample, spread from 0..1 to -1..1; a further draw would put all later
            // samples out of step.
            const float white = 2.0f * random.nextFloat() - 1.0f;
            // The gain is multiplied out first, because another grouping could round differently
            // and break the exact comparison below.
            const float filtered = noiseFilter.processSample (pink.process (white) * (0.11f * 5.0f)).low;
            float sum = 0.0f;
            for (auto& tone : tones)
                sum += tone.processSample (filtered).band;
            ASSERT_EQ (out[(size_t) i], sum) << "slices of " << sliceLength << ", sample " << i;
        }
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
    // Long enough for the slowest pole, 0.99886, to die away to nothing.
    std::vector<float> impulseResponse (1 << 16);
    impulseResponse[0] = pink.processSample (1.0f);
    for (size_t i = 1; i < impulseResponse.size(); ++i)
        impulseResponse[i] = pink.processSample (0.0f);

    for (const double hz : { 40.0, 100.0, 400.0, 1000.0, 3000.0 })
    {
        // Two octaves apart, so 3.01 dB per octave makes -6.02 dB, half the amplitude. The ratio
        // also cancels the scaling of the measurement.
        const double ratio = pinkResponse (impulseResponse, 4.0 * hz) / pinkResponse (impulseResponse, hz);
        EXPECT_NEAR (20.0 * std::log10 (ratio), -6.02, 0.15) << hz << " Hz";
    }
}

TEST (NoiseTones, TonesRingAtTheirPitchAboveTheNote)
{
    auto s = VespraTest::quietSettings (rate);
    s.noiseCutoff = 9.0f;

    // One oscillator for every case: its tones follow each change of pitch.
    NoiseTones osc;
    osc.prepare (0);
    // The cases ring at 440, 880 and 880 Hz: raising the tone or the note by an octave must come
    // to the same.
    for (const auto& [tonePitch, notePitch] : { std::pair{ 0.0f, 5.0f }, std::pair{ 1.0f, 5.0f }, std::pair{ 0.0f, 6.0f } })
    {
        for (auto& p : s.resPitch)
            p = tonePitch;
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
    osc.reset();
    EXPECT_EQ (osc.noiseFilter.ic1, 0.0f);
    EXPECT_EQ (osc.tones.ic2[2], 0.0f);

    // Voice 2 has seed 3. The 100 samples played took 100 draws, so the next one must be the
    // 101st, which a reseeding reset would miss.
    ReferenceLcg reference{ 3 };
    for (int i = 0; i < 100; ++i)
        reference.next();
    EXPECT_EQ (osc.noise.nextFloat(), reference.next());
}

TEST (NoiseTones, VoicesSteppedTogetherPlayExactlyAsEachAlone)
{
    auto s = VespraTest::quietSettings (rate);
    s.noiseCutoff = 8.0f;
    for (const int count : { 2, 3, 4, 5, 8 })
    {
        NoiseTones together[NoiseTones::maxTogether], alone[NoiseTones::maxTogether];
        // Filled up to count and left unset beyond it, so the joint call must not touch the later
        // entries.
        NoiseTones* lanes[NoiseTones::maxTogether];
        for (int k = 0; k < count; ++k)
        {
            together[k].prepare (k);
            alone[k].prepare (k);
            lanes[k] = &together[k];
        }
        for (int slice = 0; slice < 40; ++slice)
        {
            // Short and full slices mix, but all voices share one length within a slice.
            const int n = slice % 3 == 0 ? 7 : Vespra::maxSliceFrames;
            float outTogether[NoiseTones::maxTogether][Vespra::maxSliceFrames], outAlone[Vespra::maxSliceFrames];
            float* outs[NoiseTones::maxTogether];
            for (int k = 0; k < count; ++k)
            {
                // Voices lie half an octave apart and glide by a hundredth per slice, so that
                // coefficients mixed up between voices or kept from an earlier slice would show.
                // Voice 2 in slice 10 is at 4.1.
                const float pitch = 3.0f + 0.5f * (float) k + 0.01f * (float) slice;
                together[k].setUp (s, pitch, (float) rate);
                alone[k].setUp (s, pitch, (float) rate);
                outs[k] = outTogether[k];
            }
            NoiseTones::processTogether (lanes, outs, count, n);
            for (int k = 0; k < count; ++k)
            {
                alone[k].process (outAlone, n);
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (outTogether[k][i], outAlone[i]) << count << " voices, voice " << k << ", slice " << slice;
            }
        }
    }
}
