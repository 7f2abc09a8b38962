#include "engine/stretch/BinRouting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

using Vespra::BinRouting;

namespace
{
constexpr int numBins = 64;

/** numBins + 2 bins of random phase, magnitudes 0.5 .. 1.5 (the last two 0,
    as the shifter keeps them). */
std::vector<std::complex<float>> randomSpectrum (unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> magnitude (0.5f, 1.5f), phase (-3.14159f, 3.14159f);
    std::vector<std::complex<float>> bins (numBins + 2);
    for (int bin = 0; bin < numBins; ++bin)
        bins[(size_t) bin] = std::polar (magnitude (random), phase (random));
    return bins;
}

std::vector<std::complex<float>> applied (BinRouting& routing, const std::vector<std::complex<float>>& in, float gain = 1.0f)
{
    std::vector<std::complex<float>> out (numBins, { 9.0f, 9.0f });
    routing.apply (reinterpret_cast<const fftwf_complex*> (in.data()), reinterpret_cast<fftwf_complex*> (out.data()), numBins, gain);
    return out;
}

BinRouting prepared()
{
    BinRouting routing;
    routing.prepare (numBins);
    return routing;
}
} // namespace

TEST (BinRouting, BinsBetweenTwoKeepTheirMeanPowerWhateverThePhases)
{
    // A quarter of the way from a bin to the next: power 0.75 |a|^2 + 0.25 |b|^2,
    // rotated and scaled as asked, into the bins the run covers and no others.
    const auto in = randomSpectrum (1);
    auto routing = prepared();
    const std::complex<float> rotation = std::polar (1.0f, 0.7f);
    routing.addShifted (10, 30, -4, 0.25f, rotation, std::vector<float> (numBins + 2, 1.0f).data());
    const auto out = applied (routing, in, 2.0f);
    for (int bin = 0; bin < numBins; ++bin)
    {
        if (bin < 10 || bin >= 30)
        {
            EXPECT_EQ (out[(size_t) bin], std::complex<float>()) << bin;
            continue;
        }
        const auto a = in[(size_t) bin - 4], b = in[(size_t) bin - 3];
        const float power = 0.75f * std::norm (a) + 0.25f * std::norm (b);
        EXPECT_NEAR (std::abs (out[(size_t) bin]), 2.0f * std::sqrt (power), 1.0e-5f) << bin;
        EXPECT_NEAR (std::arg (out[(size_t) bin] / (0.75f * a + 0.25f * b)), 0.7f, 1.0e-5f) << bin;
    }
}

TEST (BinRouting, StretchedBinsAndShiftedRunsMixAlikeAndAddUp)
{
    // The same moves of bins 0 to 39 listed bin by bin (stretched, step 1,
    // one rotation each) and as runs of one give the same output; a run over
    // bins 5 to 8 on top of either adds to them, and bins beyond stay 0.
    const auto in = randomSpectrum (2);
    std::vector<std::complex<float>> rotations (numBins);
    for (int bin = 0; bin < numBins; ++bin)
        rotations[(size_t) bin] = std::polar (0.5f, 0.1f * (float) bin);
    const std::vector<float> power (numBins + 2, 1.0f);
    const int moved = 40;

    auto stretched = prepared();
    stretched.addStretched (0, moved, 1.0f, rotations.data(), 1.0f, power.data());
    auto shifted = prepared();
    for (int bin = 0; bin < moved; ++bin)
        shifted.addShifted (bin, bin + 1, 0, 0.0f, rotations[(size_t) bin], power.data());
    for (auto* routing : { &stretched, &shifted })
        routing->addShifted (5, 9, 0, 0.0f, std::polar (0.5f, 0.5f), power.data());

    const auto expected = applied (shifted, in);
    const auto got = applied (stretched, in);
    for (int bin = 0; bin < numBins; ++bin)
    {
        const auto once = bin < moved ? rotations[(size_t) bin] * in[(size_t) bin] : std::complex<float>();
        const auto twice = bin >= 5 && bin < 9 ? std::polar (0.5f, 0.5f) * in[(size_t) bin] : std::complex<float>();
        EXPECT_NEAR (std::abs (got[(size_t) bin] - expected[(size_t) bin]), 0.0f, 1.0e-6f) << bin;
        EXPECT_NEAR (std::abs (got[(size_t) bin] - once - twice), 0.0f, 1.0e-5f) << bin;
    }
}

TEST (BinRouting, RoutesReportThePowerTheyCarry)
{
    std::vector<float> power (numBins + 2);
    for (int bin = 0; bin < numBins; ++bin)
        power[(size_t) bin] = (float) bin;
    auto routing = prepared();
    EXPECT_FLOAT_EQ ((float) routing.addShifted (10, 13, 5, 0.5f, 1.0f, power.data()), 15.0f + 16.0f + 17.0f);
    const std::complex<float> unit (1.0f);
    const std::vector<std::complex<float>> rotations (numBins, unit);
    EXPECT_FLOAT_EQ ((float) routing.addStretched (20, 24, 0.5f, rotations.data(), 1.0f, power.data()), 10.0f + 10.0f + 11.0f + 11.0f);
}
