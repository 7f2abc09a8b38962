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

    explicit HalvingFilter (const Taps& taps) noexcept
        : centre{ taps[half], offsetOfTap (half), 0 }
    {
        // Taps k and 2 half - k are equal; a half-band's every other one is
        // 0, and left out.
        for (int k = 0; k < half; ++k)
            if (taps[(size_t) k] != 0.0f)
                pairs[numPairs++] = { taps[(size_t) k], offsetOfTap (k), offsetOfTap (2 * half - k) };
    }

    void reset() noexcept
    {
        std::fill (std::begin (inputs), std::end (inputs), 0.0f);
    }

    /** numOutputs (1 to maxOutputs) values into out from twice as many of in,
        earlier first. */
    void process (const float* in, float* out, int numOutputs) noexcept
    {
        for (int i = 0; i < numOutputs; ++i)
        {
            inputs[evens + half + i] = in[2 * i];
            inputs[half + i] = in[2 * i + 1];
        }
        // Output i = sum over k of taps[k] x (input 2 i + 1 - 2 half + k): the
        // even taps meet odd inputs, the odd taps even ones, and the inputs
        // of two equal taps are added before they are scaled. A block of
        // outputs at a time, whose sums stay in registers; the last block may
        // run past numOutputs into values left over.
        for (int first = 0; first < numOutputs; first += block)
        {
            float sums[block];
            const float* centreInputs = inputs + centre.early + first;
            for (int j = 0; j < block; ++j)
                sums[j] = centre.tap * centreInputs[j];
            for (int p = 0; p < numPairs; ++p)
            {
                const Pair pair = pairs[p];
                const float* early = inputs + pair.early + first;
                const float* late = inputs + pair.late + first;
                for (int j = 0; j < block; ++j)
                    sums[j] += pair.tap * (early[j] + late[j]);
            }
            std::copy (sums, sums + std::min (block, numOutputs - first), out + first);
        }
        for (const int row : { 0, evens })
            std::copy (inputs + row + numOutputs, inputs + row + numOutputs + half, inputs + row);
    }

private:
    static constexpr int block = 16;
    static_assert (maxOutputs % block == 0, "whole blocks within the inputs kept");

    /** The odd inputs, then the even ones, each the last half before the
        block's: inputs[m] and inputs[evens + m] are inputs 2 m + 1 and 2 m
        counted from the oldest kept. */
    static constexpr int evens = half + maxOutputs;
    float inputs[(size_t) (2 * evens)]{};

    /** Where the inputs that tap k meets, output by output, start. */
    static constexpr int offsetOfTap (int k) noexcept
    {
        return k % 2 == 0 ? k / 2 : evens + (k + 1) / 2;
    }

    /** A tap's value and where the inputs of it and of its twin start. */
    struct Pair
    {
        float tap;
        int early, late;
    };
    Pair centre;
    Pair pairs[(size_t) half]{};
    int numPairs = 0;
};
} // namespace Vespra
