#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Vespra
{
/** Sine and cosine of an angle in cycles (whole turns): the angle is brought
    exactly to within a quarter turn of 0, where minimax polynomials of degree
    9 (odd, sine) and 10 (even, cosine) take over. Within 2.1e-7 of the true
    value for |cycles| < 2^22, where sinf of the angle times 2 pi in single
    precision is within 8.3e-7. Branch-free, so that loops over a slice of
    them vectorise. Any thread. */
namespace FastSine
{
    /** sin (2 pi x) for x in -0.25 .. 0.25. */
    inline float sinOfQuarterTurn (float x) noexcept
    {
        const float x2 = x * x;
        float p = 39.536706f;
        p = p * x2 - 76.549782f;
        p = p * x2 + 81.601004f;
        p = p * x2 - 41.341655f;
        p = p * x2 + 6.2831852f;
        return x * p;
    }

    /** The angle less its nearest whole turn, -0.5 .. 0.5 for |cycles| < 2^22:
        adding and taking away 1.5 * 2^23 rounds to a whole number. */
    inline float offsetFromNearestTurn (float cycles) noexcept
    {
        constexpr float roundingShift = 12582912.0f;
        const float nearest = (cycles + roundingShift) - roundingShift;
        return cycles - nearest;
    }

    /** x, or 0 where an angle too large to reduce left x outside a quarter
        turn (a NaN passes). Done on the bits: written as a choice between
        floats it keeps the compiler from vectorising the caller's loop. */
    inline float withinQuarterTurn (float x) noexcept
    {
        uint32_t bits;
        std::memcpy (&bits, &x, sizeof (bits));
        bits &= std::abs (x) > 0.25f ? 0u : ~0u;
        std::memcpy (&x, &bits, sizeof (bits));
        return x;
    }

    /** sin (2 pi cycles). */
    inline float sinOfCycles (float cycles) noexcept
    {
        const float r = offsetFromNearestTurn (cycles);
        // sin (2 pi a) = sin (2 pi (0.5 - a)); 0.5 - a is exact where it is the smaller.
        const float a = std::abs (r);
        return sinOfQuarterTurn (withinQuarterTurn (std::copysign (std::min (a, 0.5f - a), r)));
    }

    /** cos (2 pi x) for x in 0 .. 0.25, by an even polynomial, which keeps
        the small angles, where the harmonic recurrence is most sensitive,
        within a rounding of 1. */
    inline float cosOfQuarterTurn (float x) noexcept
    {
        const float x2 = x * x;
        float p = -25.108869f;
        p = p * x2 + 60.164953f;
        p = p * x2 - 85.454769f;
        p = p * x2 + 64.939374f;
        p = p * x2 - 19.739209f;
        return 1.0f + x2 * p;
    }

    /** cos (2 pi cycles) = -cos (2 pi (0.5 - a)). */
    inline float cosOfCycles (float cycles) noexcept
    {
        const float a = std::abs (offsetFromNearestTurn (cycles));
        return std::copysign (cosOfQuarterTurn (withinQuarterTurn (std::min (a, 0.5f - a))), 0.25f - a);
    }
} // namespace FastSine
} // namespace Vespra
