#pragma once

#include <algorithm>
#include <cmath>

namespace Vespra
{
/** Linear trapezoidal state-variable filter (Simper's form). Coefficients are
    rewritten every slice; only the two integrator states carry over. */
struct Svf
{
    struct Output
    {
        float low, band;
    };

    float g = 0, k = 1, a1 = 0, a2 = 0, a3 = 0;
    float ic1 = 0, ic2 = 0;

    void clear() noexcept { ic1 = ic2 = 0; }

    /** Corner or centre frequency in Hz (kept within 10 Hz .. 0.45 of the rate)
        and quality. Once per slice. */
    void setUp (float frequency, float quality, float sampleRate) noexcept
    {
        constexpr float pi = 3.14159265358979f;
        k = 1.0f / quality;
        const float fc = frequency < 10.0f ? 10.0f : std::min (frequency, 0.45f * sampleRate);
        g = std::tan (pi * fc / sampleRate);
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }

    Output step (float x) noexcept
    {
        const float t = x - ic2;
        const float band = a1 * ic1 + a2 * t;
        const float low = ic2 + a2 * ic1 + a3 * t;
        ic1 = 2.0f * band - ic1;
        ic2 = 2.0f * low - ic2;
        return { low, band };
    }
};
} // namespace Vespra
