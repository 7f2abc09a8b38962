/*
 * Checks that wrapping a phase gives exactly x minus its floor, within [0, 1), for values from 0
 * to just over a billion, and that NaN stays NaN.
 */
#include "engine/oscillators/Phase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST (Phase, WrapIsTheFractionOfAnyPhasePlusIncrement)
{
    const double almostOne = std::nextafter (1.0, 0.0);
    for (const double x : { 0.0, 0.25, almostOne, 1.0, 1.75, std::nextafter (2.0, 0.0), 2.0, 2.5, 1800.125, 1.0e9 + 0.5 })
    {
        const double wrapped = Vespra::Phase::wrap (x);
        EXPECT_EQ (wrapped, x - std::floor (x)) << x;
        EXPECT_GE (wrapped, 0.0) << x;
        EXPECT_LT (wrapped, 1.0) << x;
    }
    EXPECT_TRUE (std::isnan (Vespra::Phase::wrap (std::numeric_limits<double>::quiet_NaN())));
}
