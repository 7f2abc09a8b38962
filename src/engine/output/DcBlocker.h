#pragma once

#include <cmath>

namespace Vespra
{
/** One-pole, one-zero DC blocker: a 5 Hz high-pass on one output channel. */
struct DcBlocker
{
    float coefficient = 0.999f;
    float previousIn = 0.0f;
    float previousOut = 0.0f;

    /** Sets the 5 Hz corner for the rate and resets. */
    void prepare (double sampleRate) noexcept
    {
        // The quotient in double, the sum in float: 0.9992876 at 44.1 kHz.
        coefficient = 1.0f + (float) (-10.0 * 3.14159265358979323846 / sampleRate);
        reset();
    }

    void reset() noexcept
    {
        previousIn = 0.0f;
        previousOut = 0.0f;
    }

    /** A non-finite input would stay in the state for ever: called once per
        block, this clears such a state. */
    void resetIfNotFinite() noexcept
    {
        if (!std::isfinite (previousIn + previousOut))
            reset();
    }

    float processSample (float x) noexcept
    {
        const float y = coefficient * previousOut + x - previousIn;
        previousIn = x;
        previousOut = y;
        return y;
    }
};
} // namespace Vespra
