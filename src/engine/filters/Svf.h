#pragma once

#include <algorithm>
#include <cmath>

namespace Vespra
{
/** Linear trapezoidal state-variable filter (Simper's form). Coefficients are
    rewritten every slice by setUp; only the two integrator states carry over,
    and reset clears them. Needs no prepare: the rate comes with each setUp. */
struct Svf
{
    template <typename Value>
    struct Outputs
    {
        Value low, band;
    };
    using Output = Outputs<float>;

    float g = 0, k = 1, a1 = 0, a2 = 0, a3 = 0;
    float ic1 = 0, ic2 = 0;

    void reset() noexcept { ic1 = ic2 = 0; }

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

    Output processSample (float x) noexcept { return processSample (x, a1, a2, a3, ic1, ic2); }

    /** One sample with input x, coefficients c1..c3 (a1..a3) and states s1,
        s2 (ic1, ic2): of one filter with Value float, or of several lane by
        lane with Value Float4 or Float8 (and an input per lane or one for all). */
    template <typename Value, typename Input>
    static Outputs<Value> processSample (Input x, const Value& c1, const Value& c2, const Value& c3, Value& s1, Value& s2) noexcept
    {
        const Value t = x - s2;
        const Value band = c1 * s1 + c2 * t;
        const Value low = s2 + c2 * s1 + c3 * t;
        s1 = 2.0f * band - s1;
        s2 = 2.0f * low - s2;
        return { low, band };
    }
};
} // namespace Vespra
