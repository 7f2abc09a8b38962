/*
 * Compares FastSine's sine and cosine, which take their angle in cycles, with the double-precision
 * library functions, then checks huge and non-finite angles and exact symmetries. Each parameter
 * pairs a fast function with its reference, so sine and cosine go through the same sweeps.
 */
#include "engine/oscillators/FastSine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Vespra;

namespace
{
constexpr double twoPi = 6.283185307179586;

struct Function
{
    const char* name;
    // Takes cycles, while exact takes radians: a caller scales by twoPi for exact alone.
    float (*fast) (float);
    double (*exact) (double);
};

void PrintTo (const Function& f, std::ostream* os)
{
    *os << f.name;
}

class FastSineFunctions : public ::testing::TestWithParam<Function>
{
};

double exactSin (double x) { return std::sin (x); }
double exactCos (double x) { return std::cos (x); }
} // namespace

TEST_P (FastSineFunctions, StayWithinThreeTenthsOfAMillionthOverSeveralTurns)
{
    const auto f = GetParam();
    double largestError = 0.0;
    for (int k = -3000000; k <= 3000000; ++k)
    {
        // The shift reaches 6 * 0.37 = 2.22 millionths and is negative for negative k. The
        // reference gets this same rounded float, so rounding the angle does not count as error.
        const float cycles = (float) k / 1000000.0f + 0.00000037f * (float) (k % 7); // off the grid too
        largestError = std::max (largestError, std::abs (f.fast (cycles) - f.exact (twoPi * cycles)));
    }
    // 2.1e-7 here; single-precision sinf of the angle times 2 pi is out by
    // up to 8.3e-7.
    EXPECT_LT (largestError, 3.0e-7) << f.name;
}

TEST_P (FastSineFunctions, AreBoundedForHugeAnglesAndNaNForInfinity)
{
    const auto f = GetParam();
    // From 2^22 up, floats lie at least 0.5 apart, so 4194304.25f is itself stored as 4194304.
    // Only the bound is checked here, not accuracy.
    for (const float cycles : { 4194304.25f, 1.0e7f, -3.0e9f, 1.0e30f, std::numeric_limits<float>::max() })
    {
        const float y = f.fast (cycles);
        EXPECT_TRUE (std::isfinite (y)) << f.name << " of " << cycles;
        EXPECT_LE (std::abs (y), 1.000001f) << f.name << " of " << cycles;
    }
    EXPECT_TRUE (std::isnan (f.fast (std::numeric_limits<float>::infinity())));
    EXPECT_TRUE (std::isnan (f.fast (std::numeric_limits<float>::quiet_NaN())));
}

INSTANTIATE_TEST_SUITE_P (SineAndCosine, FastSineFunctions, ::testing::Values (Function{ "sin", FastSine::sinOfCycles, exactSin }, Function{ "cos", FastSine::cosOfCycles, exactCos }));

TEST (FastSine, WholeTurnsAndSymmetryAreExact)
{
    for (int k = 0; k < 4096; ++k)
    {
        // A multiple of 1/4096 stays exact in a float when 3 is added or 2 subtracted, so equality
        // to the bit can be asked.
        const float x = (float) k / 4096.0f;
        ASSERT_EQ (FastSine::sinOfCycles (x + 3.0f), FastSine::sinOfCycles (x)) << x;
        ASSERT_EQ (FastSine::cosOfCycles (x - 2.0f), FastSine::cosOfCycles (x)) << x;
        ASSERT_EQ (FastSine::sinOfCycles (-x), -FastSine::sinOfCycles (x)) << x;
        ASSERT_EQ (FastSine::cosOfCycles (-x), FastSine::cosOfCycles (x)) << x;
    }
    EXPECT_EQ (FastSine::sinOfCycles (0.0f), 0.0f);
    EXPECT_EQ (FastSine::sinOfCycles (0.5f), 0.0f);
    EXPECT_EQ (FastSine::cosOfCycles (0.0f), 1.0f);
}
