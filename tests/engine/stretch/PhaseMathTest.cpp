#include "engine/stretch/PhaseMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace PhaseMath = Vespra::PhaseMath;

namespace
{
constexpr double pi = 3.141592653589793;
constexpr double singleTolerance = 4.8e-7; // two steps of a float near pi

/** Angles over the whole circle: a fine grid, the axes, the octant borders
    where angleOf's mirrors meet, and angles a hair to either side of them. */
std::vector<double> anglesAroundTheCircle()
{
    std::vector<double> angles;
    for (int step = -4000; step <= 4000; ++step)
        angles.push_back (pi * step / 4000.0 + 1.0e-4);
    for (int octant = -4; octant <= 4; ++octant)
        for (const double nudge : { -1.0e-6, 0.0, 1.0e-6 })
            angles.push_back (std::clamp (octant * pi / 4.0 + nudge, -pi, pi));
    return angles;
}

/** The difference of two angles, brought into -pi .. pi. */
double angleBetween (double a, double b) { return std::remainder (a - b, 2.0 * pi); }
} // namespace

TEST (PhaseMath, AngleOfIsAtan2WithinATenthOfAMicroradian)
{
    // In double the polynomial's own error shows; in single precision the
    // arithmetic's roundings come on top, within two steps of a float near
    // pi (2.4e-7 each).
    for (const double radius : { 1.0e-30, 1.0e-3, 1.0, 1.0e4, 1.0e30 })
    {
        for (const double angle : anglesAroundTheCircle())
        {
            const double x = radius * std::cos (angle), y = radius * std::sin (angle);
            const double expected = std::atan2 (y, x);
            ASSERT_NEAR (angleBetween (PhaseMath::angleOf (x, y), expected), 0.0, 1.0e-7) << "angle " << angle << ", radius " << radius;
            const float single = PhaseMath::angleOf ((float) x, (float) y);
            ASSERT_NEAR (angleBetween (single, std::atan2 ((float) y, (float) x)), 0.0, singleTolerance) << "angle " << angle << ", radius " << radius;
        }
    }
}

TEST (PhaseMath, AngleOfTheAxesAndOfZero)
{
    EXPECT_EQ (PhaseMath::angleOf (0.0f, 0.0f), 0.0f);
    EXPECT_NEAR (PhaseMath::angleOf (2.0f, 0.0f), 0.0, singleTolerance);
    EXPECT_NEAR (PhaseMath::angleOf (0.0f, 2.0f), pi / 2.0, singleTolerance);
    EXPECT_NEAR (PhaseMath::angleOf (-2.0f, 0.0f), pi, singleTolerance);
    EXPECT_NEAR (PhaseMath::angleOf (0.0f, -2.0f), -pi / 2.0, singleTolerance);
    EXPECT_NEAR (PhaseMath::angleOf (std::complex<float> (-1.0f, 1.0f)), 0.75 * pi, singleTolerance);
}

TEST (PhaseMath, UnitPhasorIsCosineAndSineWithinATenthOfANanounit)
{
    // Whole cycles far from 0 as well: the stretcher's phases grow with the
    // bin and the frame.
    std::vector<double> angles = anglesAroundTheCircle();
    for (const double cycles : { -1000.0, -3.0, 7.0, 1000.0, 1.0e5 })
        for (const double within : { 0.0, 0.7, 1.9, -2.4 })
            angles.push_back (2.0 * pi * cycles + within);
    for (int quarter = -8; quarter <= 8; ++quarter)
        angles.push_back (quarter * pi / 2.0);

    for (const double angle : angles)
    {
        const auto phasor = PhaseMath::unitPhasor (angle);
        ASSERT_NEAR (phasor.real(), std::cos (angle), 1.0e-10) << "angle " << angle;
        ASSERT_NEAR (phasor.imag(), std::sin (angle), 1.0e-10) << "angle " << angle;
    }
}

TEST (PhaseMath, WrapTakesAwayWholeCyclesOnly)
{
    for (const float phase : { 0.0f, 3.0f, -3.0f, 3.2f, -3.2f, 7.5f, -20.0f, 100.25f, -1000.0f, 6.2831853f })
    {
        const float wrapped = PhaseMath::wrap (phase);
        EXPECT_LE (std::abs (wrapped), (float) pi + 1.0e-6f) << phase;
        const double cycles = (phase - wrapped) / (2.0 * pi);
        EXPECT_NEAR (cycles, std::round (cycles), 1.0e-6 * (1.0 + std::abs (phase))) << phase;
        EXPECT_NEAR (std::cos (wrapped), std::cos (phase), 1.0e-4) << phase;
    }
}
