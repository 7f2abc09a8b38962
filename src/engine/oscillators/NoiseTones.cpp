#include "NoiseTones.h"

#include "../Pitch.h"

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
        const float draw = (float) (uint32_t) (seed >> 16) / 4294967296.0f;
        white[i] = 2.0f * (draw == 1.0f ? largestDraw : draw) - 1.0f;
    }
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
} // namespace Vespra
