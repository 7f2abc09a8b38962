#include "engine/oscillators/Downsampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using Vespra::Downsampler;

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr int numSlices = 20;
constexpr int numSamples = numSlices * Vespra::maxSliceFrames;

/** A sine of the given frequency (cycles per sample of the rate) worked out
    at factor times the rate, value j of output i at the time i + j / factor
    run ahead by the filters' delay, and brought down to the rate. */
std::vector<float> downsampledSine (int factor, double frequency)
{
    Downsampler downsampler;
    std::vector<float> out ((size_t) numSamples);
    float stream[Downsampler::maxFactor * Vespra::maxSliceFrames];
    const double lead = Downsampler::delay (factor);
    for (int start = 0; start < numSamples; start += Vespra::maxSliceFrames)
    {
        for (int i = 0; i < Vespra::maxSliceFrames; ++i)
            for (int j = 0; j < factor; ++j)
                stream[i * factor + j] = (float) std::sin (twoPi * frequency * (start + i + (double) j / factor + lead));
        downsampler.process (stream, out.data() + start, Vespra::maxSliceFrames, factor);
    }
    // What comes out before the filters have filled holds their start.
    out.erase (out.begin(), out.begin() + Downsampler::memory);
    return out;
}

class DownsamplerFactor : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P (DownsamplerFactor, PassesWhatLiesBelow045OfTheRateUnchangedAndInTime)
{
    const int factor = GetParam();
    for (const double frequency : { 0.01, 0.1, 0.25, 0.4, 0.45 })
    {
        const auto out = downsampledSine (factor, frequency);
        double largestError = 0.0;
        for (size_t k = 0; k < out.size(); ++k)
        {
            const double expected = std::sin (twoPi * frequency * (double) (k + Downsampler::memory));
            largestError = std::max (largestError, std::abs (out[k] - expected));
        }
        // The filters' ripple is some 100 dB down; a wrong delay of even a
        // hundredth of a sample is out by far more at these frequencies.
        EXPECT_LT (largestError, 1.0e-4) << frequency << " of the rate";
    }
}

TEST_P (DownsamplerFactor, HoldsBackAllThatWouldFoldBelowTheNyquistFrequency)
{
    const int factor = GetParam();
    for (const double frequency : { 0.505, 0.53, 0.8, 1.3, 1.5, 2.6, 3.5, 4.4, 6.1, 7.5 })
    {
        if (frequency > factor - 0.5)
            continue;
        const auto out = downsampledSine (factor, frequency);
        double power = 0.0;
        for (const float x : out)
            power += (double) x * x / (double) out.size();
        // Relative to the sine's power of one half.
        EXPECT_LT (10.0 * std::log10 (2.0 * power), -100.0) << frequency << " of the rate";
    }
}

INSTANTIATE_TEST_SUITE_P (Factors, DownsamplerFactor, ::testing::Values (2, 4, 8));
