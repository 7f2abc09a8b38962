#pragma once

#include <cmath>

namespace Vespra
{
/** Oscillator phases in cycles, kept in 0 <= phase < 1. */
namespace Phase
{
    /** x - floor (x) for x >= 0 (a phase plus an increment). A phase moves
        by less than a cycle per sample at any audible pitch, so a compare and
        a subtraction usually stand in for the floor, with the same result;
        that keeps a phase step within a few cycles of latency. */
    inline double wrap (double x) noexcept
    {
        if (x < 2.0)
            return x >= 1.0 ? x - 1.0 : x;
        return x - std::floor (x);
    }
} // namespace Phase
} // namespace Vespra
