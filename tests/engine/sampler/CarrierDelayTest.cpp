#include "engine/sampler/CarrierDelay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Vespra::CarrierDelay;

namespace
{
/** Frame k of the line's input: distinct, so a read shows which frame it took. */
float frameValue (int k) { return 1.0f + (float) k; }

/** A line after `frames` writes of frameValue (0, 1, ...). */
CarrierDelay lineAfter (int frames)
{
    CarrierDelay line;
    for (int k = 0; k < frames; ++k)
        line.processSample (frameValue (k), 0.0);
    return line;
}
} // namespace

TEST (CarrierDelay, WithoutSwingTheInputComesOut640FramesLate)
{
    CarrierDelay line;
    for (int k = 0; k < 5000; ++k)
        ASSERT_EQ (line.processSample (frameValue (k), 0.0), k < CarrierDelay::delay ? 0.0f : frameValue (k - CarrierDelay::delay)) << k;
}

TEST (CarrierDelay, SwingMovesTheReadPointWithLinearInterpolation)
{
    // Frame 3000 is written next; without swing it reads frame 2360.
    for (const double swing : { -300.0, -12.25, 0.5, 100.75, 638.0 })
    {
        auto line = lineAfter (3000);
        const double readFrame = 3000 - CarrierDelay::delay + swing;
        EXPECT_NEAR (line.processSample (frameValue (3000), swing), 1.0 + readFrame, 1.0e-3) << swing;
    }
}

TEST (CarrierDelay, SwingStopsAt638FramesEitherWay)
{
    for (const double swing : { 639.0, 1.0e6, std::numeric_limits<double>::infinity() })
    {
        auto line = lineAfter (3000);
        EXPECT_EQ (line.processSample (frameValue (3000), swing), frameValue (3000 - 2)) << swing;
    }
    for (const double swing : { -639.0, -1.0e6, -std::numeric_limits<double>::infinity() })
    {
        auto line = lineAfter (3000);
        EXPECT_EQ (line.processSample (frameValue (3000), swing), frameValue (3000 - 1278)) << swing;
    }
    auto line = lineAfter (3000);
    EXPECT_EQ (line.processSample (frameValue (3000), std::numeric_limits<double>::quiet_NaN()), frameValue (3000 - CarrierDelay::delay));
}

TEST (CarrierDelay, AReadPointAHairBelowZeroStaysInsideTheLine)
{
    // Writing index 2, the read point 2 - 640 + (638 - 1e-13) is -1e-13:
    // wrapped by adding 2048 it would round to 2048, one past the line. It
    // lies between the last index (2047, still 0 from the clear) and index 0.
    auto line = lineAfter (2);
    const float value = line.processSample (frameValue (2), 638.0 - 1.0e-13);
    EXPECT_NEAR (value, frameValue (0), 1.0e-6f);
}

TEST (CarrierDelay, ResetForgetsTheLine)
{
    auto line = lineAfter (3000);
    line.reset();
    for (int k = 0; k < CarrierDelay::delay; ++k)
        ASSERT_EQ (line.processSample (0.5f, 0.0), 0.0f) << k;
    EXPECT_EQ (line.processSample (0.5f, 0.0), 0.5f);
}
