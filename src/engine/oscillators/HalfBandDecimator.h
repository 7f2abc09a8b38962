#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <iterator>

namespace Vespra
{
/** Halves a signal's rate through a half-band FIR low-pass: a Kaiser-windowed
    sinc, 4 × halfTaps + 3 long, whose every other coefficient but the centre
    is zero. Linear phase: the output lags by halfTaps output samples, and
    whatever lies above three quarters of the output's Nyquist frequency is
    held some 100 dB down for the designs used here. process allocates nothing. */
template <int halfTaps>
class HalfBandDecimator
{
public:
    static constexpr int length = 4 * halfTaps + 3;
    static constexpr int delay = halfTaps; // in output samples

    void reset() noexcept
    {
        std::fill (std::begin (history), std::end (history), 0.0f);
        newest = 0;
    }

    /** Two input samples, earlier first; one output sample. */
    float process (float first, float second) noexcept
    {
        push (first);
        push (second);
        // history[newest .. newest + length) holds the inputs, latest first.
        const float* x = history + newest;
        float sum = 0.5f * x[centre];
        for (int k = 0; k <= halfTaps; ++k)
        {
            const int offset = 2 * k + 1;
            sum += taps[(size_t) k] * (x[centre - offset] + x[centre + offset]);
        }
        return sum;
    }

private:
    static constexpr int centre = 2 * halfTaps + 1;
    static constexpr size_t numTaps = (size_t) halfTaps + 1; // the odd ones on one side

    /** The odd taps beside the centre, nearest first, scaled so that the
        filter passes a constant unchanged. */
    static std::array<float, numTaps> design()
    {
        constexpr double pi = 3.141592653589793;
        constexpr double beta = 10.0; // 100 dB down
        const auto besselI0 = [] (double x)
        {
            double sum = 1.0, term = 1.0;
            for (int k = 1; k < 50; ++k)
            {
                term *= (x / (2.0 * k)) * (x / (2.0 * k));
                sum += term;
            }
            return sum;
        };
        double t[numTaps], sum = 0.0;
        for (int k = 0; k <= halfTaps; ++k)
        {
            const int offset = 2 * k + 1;
            const double r = (double) offset / centre;
            const double window = besselI0 (beta * std::sqrt (std::max (0.0, 1.0 - r * r))) / besselI0 (beta);
            t[k] = std::sin (0.5 * pi * offset) / (pi * offset) * window;
            sum += 2.0 * t[k];
        }
        std::array<float, numTaps> scaled{};
        for (int k = 0; k <= halfTaps; ++k)
            scaled[(size_t) k] = (float) (t[k] * 0.5 / sum);
        return scaled;
    }

    // Built at load, so that the audio thread never waits on a first use.
    inline static const std::array<float, numTaps> taps = design();

    void push (float x) noexcept
    {
        newest = newest == 0 ? length - 1 : newest - 1;
        history[newest] = x;
        history[newest + length] = x;
    }

    float history[2 * (size_t) length]{};
    int newest = 0;
};
} // namespace Vespra
