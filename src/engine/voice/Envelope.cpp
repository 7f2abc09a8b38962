#include "Envelope.h"

#include <algorithm>
#include <cmath>

namespace Vespra
{
namespace
{
    /** Knob 0..10 to seconds: a cubic curve from 2 ms up to 5 s. */
    float knobSeconds (float knob) noexcept
    {
        const float k = std::max (0.0f, knob);
        return k * k * k / 200.0f + 0.002f;
    }

    /** Per-sample factor of an exponential segment; the knob time is scaled
        and given a floor so that even knob 0 never clicks. */
    float segmentCoef (float knob, float floorSeconds, float sampleRate) noexcept
    {
        const float timeConstant = std::max (0.0005f, knobSeconds (knob) * 0.4f + floorSeconds);
        return std::exp (-1.0f / (timeConstant * sampleRate));
    }
} // namespace

void Envelope::start (const EnvelopeSettings& knobs, float sampleRate) noexcept
{
    attackInc = 1.0f / std::max (1.0f, knobSeconds (knobs.attack) * sampleRate);
    decayCoef = segmentCoef (knobs.decay, 0.03f, sampleRate);
    releaseCoef = segmentCoef (knobs.release, 0.01f, sampleRate);
    sustain = std::clamp (knobs.sustain * 0.1f, 0.0f, 1.0f);
    state = Attack;
}

float Envelope::processSample() noexcept
{
    switch (state)
    {
        case Attack:
            level += attackInc;
            if (level >= 1.0f)
            {
                level = 1.0f;
                state = Decay;
            }
            break;

        case Decay:
            level = (level - sustain) * decayCoef + sustain;
            if (std::abs (level - sustain) < 0.0005f)
            {
                level = sustain;
                state = Sustain;
            }
            break;

        case Sustain:
            level = sustain;
            break;

        case Release:
            level *= releaseCoef;
            if (level < 0.0002f)
            {
                level = 0.0f;
                state = Off;
            }
            break;

        default:
            break;
    }
    return level;
}

void Envelope::process (float* levels, int n) noexcept
{
    // The moving stages sample by sample on a copy, which the stores to
    // levels cannot touch; once held (Sustain, Off) the level stays.
    Envelope stepped = *this;
    int i = 0;
    for (; i < n && (stepped.state == Attack || stepped.state == Decay || stepped.state == Release); ++i)
        levels[i] = stepped.processSample();
    *this = stepped;

    if (state == Sustain)
        level = sustain;
    std::fill (levels + i, levels + n, level);
}
} // namespace Vespra
