#include "NoiseTones.h"

#include "../Pitch.h"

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
    clearFilters();
}

void NoiseTones::clearFilters() noexcept
{
    noiseFilter.clear();
    for (auto& tone : tones)
        tone.clear();
}

void NoiseTones::setUp (const Settings& settings, float pitch, float sampleRate) noexcept
{
    // The Noise Filter stays put; the tones follow the note.
    noiseFilter.setUp (Pitch::toHz (settings.noiseCutoff), noiseFilterQ, sampleRate);
    for (int i = 0; i < numTones; ++i)
        tones[i].setUp (Pitch::toHz (settings.resPitch[i] + pitch), toneQ, sampleRate);
}

float NoiseTones::next() noexcept
{
    const float white = 2.0f * noise.nextFloat() - 1.0f;
    const float filtered = noiseFilter.step (pink.process (white) * pinkGain).low;

    float sum = 0.0f;
    for (auto& tone : tones)
        sum += tone.step (filtered).band;
    return sum;
}
} // namespace Vespra
