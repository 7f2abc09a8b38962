#pragma once

#include "Float4.h"
#include "Svf.h"

namespace Vespra
{
/** Up to four of Svf's state-variable filters that take the same input, held
    as the lanes of Float4s and run together by Svf::processSample, so with exactly
    its arithmetic. Spare lanes keep zero coefficients and states. */
template <int numFilters>
struct SvfBank
{
    static_assert (numFilters >= 1 && numFilters <= 4);

    Float4 a1{}, a2{}, a3{};
    Float4 ic1{}, ic2{};

    /** Filter i's coefficients, as Svf::setUp sets them. Once per slice. */
    void setUp (int i, float frequency, float quality, float sampleRate) noexcept
    {
        Svf filter;
        filter.setUp (frequency, quality, sampleRate);
        a1[i] = filter.a1;
        a2[i] = filter.a2;
        a3[i] = filter.a3;
    }

    void reset() noexcept
    {
        ic1 = Float4{};
        ic2 = Float4{};
    }

    /** One sample of every filter with input x; returns the sum of their
        band-pass outputs, added in filter order. */
    float processSample (float x) noexcept
    {
        const Float4 band = Svf::processSample (x, a1, a2, a3, ic1, ic2).band;
        float sum = 0.0f;
        for (int i = 0; i < numFilters; ++i)
            sum += band[i];
        return sum;
    }
};
} // namespace Vespra
