#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

namespace Vespra
{
/** Halves a signal's rate through a linear-phase FIR low-pass, a Kaiser-windowed
    sinc of odd length, a block at a time. Each output is the filter's value at
    the later of its two inputs, so output i is centred on input 2 i + 1 - half.
    The even and odd inputs are kept apart so that the inner loops run over
    contiguous values and vectorise. process allocates nothing. */
template <int length, int maxOutputs>
class HalvingFilter
{
public:
    static_assert (length % 2 == 1, "a linear-phase filter with a centre tap");

    static constexpr int half = (length - 1) / 2;

    /** How many input samples an output lags the later of its two inputs. */
    static constexpr double delayInInputs = half;

    using Taps = std::array<float, (size_t) length>;

    /** The taps of a low-pass with its -6 dB point at cutoff (cycles per input
        sample) and a Kaiser window of shape beta, scaled to pass a constant
        unchanged. Built once, when the program loads. */
    static Taps design (double cutoff, double beta)
    {
        constexpr double pi = 3.141592653589793;
        const auto besselI0 = [] (double x)
        {
            double sum = 1.0, term = 1.0;
            for (int k = 1; k < 60; ++k)
            {
                term *= (x / (2.0 * k)) * (x / (2.0 * k));
                sum += term;
            }
            return sum;
        };
        double h[(size_t) length], sum = 0.0;
        for (int k = 0; k < length; ++k)
        {
            const int offset = k - half;
            const double r = (double) offset / half;
            const double window = besselI0 (beta * std::sqrt (std::max (0.0, 1.0 - r * r))) / besselI0 (beta);
            const double sinc = offset == 0 ? 2.0 * cutoff : std::sin (2.0 * pi * cutoff * offset) / (pi * offset);
            h[k] = sinc * window;
            sum += h[k];
        }
        Taps taps{};
        for (int k = 0; k < length; ++k) // a half-band's zeros made exact
            taps[(size_t) k] = std::abs (h[k]) < 1.0e-12 ? 0.0f : (float) (h[k] / sum);
        return taps;
    }

    explicit HalvingFilter (const Taps& filterTaps) noexcept
        : taps (filterTaps.data()) {}

    void reset() noexcept
    {
        std::fill (std::begin (evens), std::end (evens), 0.0f);
        std::fill (std::begin (odds), std::end (odds), 0.0f);
    }

    /** numOutputs (1 to maxOutputs) values into out from twice as many of in,
        earlier first. */
    void process (const float* in, float* out, int numOutputs) noexcept
    {
        for (int i = 0; i < numOutputs; ++i)
        {
            evens[half + i] = in[2 * i];
            odds[half + i] = in[2 * i + 1];
            out[i] = 0.0f;
        }
        // With symmetric taps, output i = sum over k of taps[k] x (input
        // 2 i + 1 - 2 half + k): the even taps meet odd inputs, the odd taps
        // even ones.
        for (int q = 0; q <= half; ++q)
        {
            const float tap = taps[2 * q];
            for (int i = 0; i < numOutputs; ++i)
                out[i] += tap * odds[i + q];
        }
        for (int q = 0; q < half; ++q)
        {
            const float tap = taps[2 * q + 1];
            if (tap == 0.0f) // a half-band's every other tap
                continue;
            for (int i = 0; i < numOutputs; ++i)
                out[i] += tap * evens[i + q + 1];
        }
        std::copy (evens + numOutputs, evens + numOutputs + half, evens);
        std::copy (odds + numOutputs, odds + numOutputs + half, odds);
    }

private:
    const float* taps; // a table that lives as long as the program
    // The last 2 half inputs, then the block's: evens[m] and odds[m] are
    // inputs 2 m and 2 m + 1 counted from the oldest kept.
    float evens[(size_t) (half + maxOutputs)]{};
    float odds[(size_t) (half + maxOutputs)]{};
};
} // namespace Vespra
