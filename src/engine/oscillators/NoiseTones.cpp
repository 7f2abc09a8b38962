/*
 * Renders pitched noise for one voice or for several at a time. Each slice starts from uniform
 * white noise drawn from the voice's own generator, which is pinked, scaled, low-passed by one
 * resonant filter and fed to three narrow band-pass filters, whose sum is the output. The filters'
 * coefficients come from setUp, which must run before the first slice and again whenever settings
 * or pitch may have moved. A lone voice goes through process; a group is transposed into vector
 * lanes, stepped together and written back, so a voice may change between the two paths from slice
 * to slice.
 */
#include "NoiseTones.h"

#include "../Pitch.h"
#include "../filters/Dispatch.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace Vespra
{
namespace
{
    constexpr float noiseFilterQ = 10.5f;
    constexpr float toneQ = 40.5f;
    constexpr float pinkGain = 0.11f * 5.0f;
} // namespace

void NoiseTones::prepare (int voiceIndex) noexcept
{
    noise.setSeed (voiceIndex + 1);
    pink.reset();
    reset();
}

void NoiseTones::reset() noexcept
{
    noiseFilter.reset();
    tones.reset();
}

void NoiseTones::setUp (const Settings& settings, float pitch, float sampleRate) noexcept
{
    // Tangents are dear, and most slices would repeat the last ones exactly.
    SetUpInputs inputs{ settings.noiseCutoff, pitch, sampleRate };
    // The tone pitches are kept apart from the note's pitch, so a change in either one makes the
    // inputs differ and the coefficients be worked out again.
    std::copy (std::begin (settings.resPitch), std::end (settings.resPitch), inputs.tonePitch);
    if (inputs == lastInputs)
        return;
    lastInputs = inputs;

    // The Noise Filter stays put; the tones follow the note.
    noiseFilter.setUp (Pitch::toHz (settings.noiseCutoff), noiseFilterQ, sampleRate);
    for (int i = 0; i < numTones; ++i)
        tones.setUp (i, Pitch::toHz (settings.resPitch[i] + pitch), toneQ, sampleRate);
}

void NoiseTones::drawWhiteNoise (float* white, int n) noexcept
{
    // noise.nextFloat() with its arithmetic inline, on a copy of its seed.
    constexpr uint64_t multiplier = 0x5deece66d, increment = 11, stateMask = (1ull << 48) - 1;
    constexpr float largestDraw = 0.99999988f; // 1 - 2^-23
    auto seed = (uint64_t) noise.getSeed();
    for (int i = 0; i < n; ++i)
    {
        seed = (seed * multiplier + increment) & stateMask;
        // The upper 32 of the state's 48 bits make the draw. A float holds 24 significant bits, so
        // values from 4294967168 up round to 2^32 and give exactly 1, which the next line
        // replaces. A value of 2^31 gives 0.5 and so a white sample of 0; a value of 0 gives -1.
        const float draw = (float) (uint32_t) (seed >> 16) / 4294967296.0f;
        white[i] = 2.0f * (draw == 1.0f ? largestDraw : draw) - 1.0f;
    }
    // Without this the next slice would repeat the same noise.
    noise.setSeed ((juce::int64) seed);
}

void NoiseTones::process (float* out, int n) noexcept
{
    SliceBuffer white;
    drawWhiteNoise (white, n);

    // The filters run on copies in locals, which stores to out cannot touch.
    PinkNoise pinkState = pink;
    Svf noiseState = noiseFilter;
    SvfBank<numTones> toneStates = tones;
    for (int i = 0; i < n; ++i)
        out[i] = toneStates.processSample (noiseState.processSample (pinkState.processSample (white[i]) * pinkGain).low);
    pink = pinkState;
    noiseFilter = noiseState;
    tones = toneStates;
}

namespace
{
    /** The states and coefficients of several voices' filters, lane k being
        voice k's; unused lanes hold zeros, which stay zero. */
    template <typename Lanes>
    struct ToneLanes
    {
        Lanes pink[PinkNoise::numIntegrators]{}, pinkDelayed{};
        Lanes noiseCoefs[3]{}, noiseStates[2]{};
        Lanes toneCoefs[NoiseTones::numTones][3]{}, toneStates[NoiseTones::numTones][2]{};

        void gather (const NoiseTones& osc, int k) noexcept
        {
            for (int b = 0; b < 4; ++b)
                pink[b][k] = osc.pink.b0to3[b];
            pink[4][k] = osc.pink.b4to5[0];
            pink[5][k] = osc.pink.b4to5[1];
            pinkDelayed[k] = osc.pink.b6;
            const Svf& filter = osc.noiseFilter;
            noiseCoefs[0][k] = filter.a1, noiseCoefs[1][k] = filter.a2, noiseCoefs[2][k] = filter.a3;
            noiseStates[0][k] = filter.ic1, noiseStates[1][k] = filter.ic2;
            for (int t = 0; t < NoiseTones::numTones; ++t)
            {
                toneCoefs[t][0][k] = osc.tones.a1[t], toneCoefs[t][1][k] = osc.tones.a2[t], toneCoefs[t][2][k] = osc.tones.a3[t];
                toneStates[t][0][k] = osc.tones.ic1[t], toneStates[t][1][k] = osc.tones.ic2[t];
            }
        }

        // Only the states go back, since run leaves the coefficients as gathered.
        void scatter (NoiseTones& osc, int k) const noexcept
        {
            for (int b = 0; b < 4; ++b)
                osc.pink.b0to3[b] = pink[b][k];
            osc.pink.b4to5[0] = pink[4][k];
            osc.pink.b4to5[1] = pink[5][k];
            osc.pink.b6 = pinkDelayed[k];
            osc.noiseFilter.ic1 = noiseStates[0][k], osc.noiseFilter.ic2 = noiseStates[1][k];
            for (int t = 0; t < NoiseTones::numTones; ++t)
                osc.tones.ic1[t] = toneStates[t][0][k], osc.tones.ic2[t] = toneStates[t][1][k];
        }

        /** PinkNoise, Svf and SvfBank's steps, lane by lane, in their order. */
        VESPRA_LANES_INLINE void run (const Lanes* white, Lanes* out, int n) noexcept
        {
            for (int i = 0; i < n; ++i)
            {
                const Lanes w = white[i];
                for (int b = 0; b < PinkNoise::numIntegrators; ++b)
                    pink[b] = PinkNoise::decay[b] * pink[b] + w * PinkNoise::weight[b];
                // Float addition depends on its order, so the terms are added in the same order as
                // in PinkNoise::processSample; regrouping them could make a voice's output differ
                // between the two paths.
                const Lanes sum = pink[0] + pink[1] + pink[2] + pink[3] + pink[4] + pink[5] + pinkDelayed + w * PinkNoise::directWeight;
                // Set after the sum, which needs the previous sample's value.
                pinkDelayed = w * PinkNoise::delayedWeight;

                const Lanes filtered = Svf::processSample (sum * pinkGain, noiseCoefs[0], noiseCoefs[1], noiseCoefs[2], noiseStates[0], noiseStates[1]).low;
                Lanes tonesSum = Lanes{};
                for (int t = 0; t < NoiseTones::numTones; ++t)
                    tonesSum = tonesSum + Svf::processSample (filtered, toneCoefs[t][0], toneCoefs[t][1], toneCoefs[t][2], toneStates[t][0], toneStates[t][1]).band;
                out[i] = tonesSum;
            }
        }
    };

    template <typename Lanes>
    VESPRA_LANES_INLINE void processLanes (NoiseTones* const* oscillators, float* const* outs, int count, int n) noexcept
    {
        ToneLanes<Lanes> lanes;
        // Zeroed because lanes from count up are never filled, yet run steps them too.
        Lanes white[maxSliceFrames]{}, out[maxSliceFrames];
        for (int k = 0; k < count; ++k)
        {
            lanes.gather (*oscillators[k], k);
            SliceBuffer voiceWhite;
            // This moves the voice's generator on directly, so scatter has no seed to return.
            oscillators[k]->drawWhiteNoise (voiceWhite, n);
            for (int i = 0; i < n; ++i)
                white[i][k] = voiceWhite[i];
        }
        lanes.run (white, out, n);
        for (int k = 0; k < count; ++k)
        {
            lanes.scatter (*oscillators[k], k);
            for (int i = 0; i < n; ++i)
                outs[k][i] = out[i][k];
        }
    }

    // Wraps processLanes in a type, as Dispatch takes its work as a template argument.
    template <typename Lanes>
    struct NoiseToneSteps
    {
        static VESPRA_LANES_INLINE void run (NoiseTones* const* oscillators, float* const* outs, int count, int n) noexcept
        {
            processLanes<Lanes> (oscillators, outs, count, n);
        }
    };
} // namespace

void NoiseTones::processTogether (NoiseTones* const* oscillators, float* const* outs, int count, int n) noexcept
{
    // Two to four voices share a Float4 and five to eight a Float8, so five voices leave three
    // lanes idle. A count above maxTogether would index past the last lane.
    if (count == 1)
        oscillators[0]->process (outs[0], n);
    else if (count <= 4)
        Dispatch::runBaseline<NoiseToneSteps<Float4>> (oscillators, outs, count, n);
    else
        Dispatch::runWidest<NoiseToneSteps<Float8>> (oscillators, outs, count, n);
}
} // namespace Vespra
