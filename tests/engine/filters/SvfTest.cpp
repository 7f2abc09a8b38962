/*
 * Drives Svf with sines one sample at a time and measures how strongly its low and band outputs
 * carry them, then reads the coefficient g and the integrators ic1 and ic2 directly. The measuring
 * helper leaves the filter's state as the sine left it, so a filter measured twice is reset in
 * between.
 */
#include "engine/filters/Svf.h"
#include "SignalMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using Vespra::Svf;

namespace
{
/** Steady-state amplitude of the low and band outputs for a unit sine. */
std::pair<double, double> sineResponse (Svf& filter, double hz, double rate)
{
    const int n = (int) rate;
    std::vector<float> low ((size_t) n), band ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        const auto out = filter.processSample ((float) std::sin (6.283185307179586 * hz * i / rate));
        low[(size_t) i] = out.low;
        band[(size_t) i] = out.band;
    }
    // Only the second half of the one-second run is measured, once the ringing from the start has
    // died away. At Q 40.5 and 1000 Hz its time constant is about Q / (pi * f) = 13 ms.
    const int settled = n / 2;
    return { VespraTest::amplitudeAt (low.data() + settled, n - settled, hz, rate),
             VespraTest::amplitudeAt (band.data() + settled, n - settled, hz, rate) };
}
} // namespace

TEST (Svf, BandPassPeaksAtItsCentreWithAGainOfQ)
{
    for (const double q : { 0.7, 10.5, 40.5 })
    {
        Svf filter;
        filter.setUp (1000.0f, (float) q, 44100.0f);
        const auto [low, band] = sineResponse (filter, 1000.0, 44100.0);
        EXPECT_NEAR (band, q, q * 0.01) << "Q " << q;
        EXPECT_NEAR (low, q, q * 0.01) << "Q " << q; // at the corner both have gain Q

        Svf off;
        off.setUp (1000.0f, (float) q, 44100.0f);
        EXPECT_LT (sineResponse (off, 2000.0, 44100.0).second, band);
    }
}

TEST (Svf, LowPassPassesLowAndStopsHighFrequencies)
{
    Svf filter;
    filter.setUp (1000.0f, 0.7071f, 44100.0f);
    EXPECT_NEAR (sineResponse (filter, 50.0, 44100.0).first, 1.0, 0.01);
    filter.reset();
    // Far above the corner a second-order low-pass falls with the square of the frequency: (1000 /
    // 8000)^2 = 0.0156, so 0.0056 to 0.0256 passes.
    EXPECT_NEAR (sineResponse (filter, 8000.0, 44100.0).first, std::pow (1000.0 / 8000.0, 2.0), 0.01);
}

TEST (Svf, FrequencyIsKeptBetween10HzAnd045OfTheRate)
{
    Svf high, limit, low, floorFrequency;
    // The ceiling at this rate is 0.45 * 8000 = 3600 Hz, so both must arrive at the same g.
    high.setUp (7040.0f, 10.5f, 8000.0f);
    limit.setUp (3600.0f, 10.5f, 8000.0f);
    EXPECT_EQ (high.g, limit.g);

    low.setUp (0.001f, 10.5f, 44100.0f);
    floorFrequency.setUp (10.0f, 10.5f, 44100.0f);
    EXPECT_EQ (low.g, floorFrequency.g);
}

TEST (Svf, ResetEmptiesTheIntegrators)
{
    Svf filter;
    filter.setUp (500.0f, 2.0f, 44100.0f);
    for (int i = 0; i < 100; ++i)
        filter.processSample (1.0f);
    ASSERT_NE (filter.ic1, 0.0f);
    filter.reset();
    EXPECT_EQ (filter.ic1, 0.0f);
    EXPECT_EQ (filter.ic2, 0.0f);
}
