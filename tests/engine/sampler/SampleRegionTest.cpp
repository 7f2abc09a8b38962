/*
 * Checks how two markers and a loop mode become a region in frames, and how a position that has
 * moved past the region's ends is brought back. The first suite compares the bounds with the
 * markers in both orders. The second hands keepInside a position and a direction, which it changes
 * in place, and looks at both only when it reports that playback goes on.
 */
#include "engine/sampler/SampleRegion.h"
#include "SamplerRig.h"
#include "engine/Settings.h"

#include <gtest/gtest.h>

using Vespra::SampleRegion;

namespace
{
// Markers are fractions of the last frame index, not of the frame count: 0.25 in 1001 frames is
// 0.25 * 1000 = frame 250.
SampleRegion regionOf (float start, float end, int numFrames, int loop = SampleRegion::loopOff)
{
    Vespra::Settings settings;
    settings.smpStart = start;
    settings.smpEnd = end;
    settings.smpLoop = loop;
    return SampleRegion::of (settings, numFrames);
}

struct RegionCase
{
    float start, end;
    int numFrames;
    // In frames. length is not just hi - lo: with both markers on the last frame, lo equals hi and
    // length is still 1.
    double lo, hi, length;
};

// GoogleTest finds PrintTo through the argument's namespace, so it has to stand in the same one as
// the struct; otherwise a failure would print raw bytes.
void PrintTo (const RegionCase& c, std::ostream* out) { *out << c.start << " .. " << c.end << " of " << c.numFrames; }
} // namespace

using SampleRegionBounds = ::testing::TestWithParam<RegionCase>;

TEST_P (SampleRegionBounds, RunsFromTheLowerToTheHigherMarker)
{
    const auto c = GetParam();
    // The swapped call must give the same region, since the order of the markers carries no
    // meaning here.
    for (const auto& region : { regionOf (c.start, c.end, c.numFrames), regionOf (c.end, c.start, c.numFrames) })
    {
        EXPECT_DOUBLE_EQ (region.lo, c.lo);
        EXPECT_DOUBLE_EQ (region.hi, c.hi);
        EXPECT_DOUBLE_EQ (region.length, c.length);
    }
}

// 0.501 is frame 501, one above 500, so hi moves to 502. 1 - 1/1024 is exact in float and gives
// frame 1023 of 1025; two frames on would be 1025, so hi stops at 1024 and length is 1.
INSTANTIATE_TEST_SUITE_P (Markers,
                          SampleRegionBounds,
                          ::testing::Values (RegionCase{ 0.0f, 1.0f, 1001, 0.0, 1000.0, 1000.0 },
                                             RegionCase{ 0.25f, 0.75f, 1001, 250.0, 750.0, 500.0 },
                                             // Closer than two frames: widened to two.
                                             RegionCase{ 0.5f, 0.5f, 1001, 500.0, 502.0, 2.0 },
                                             RegionCase{ 0.5f, 0.501f, 1001, 500.0, 502.0, 2.0 },
                                             // ... or to the last frame.
                                             RegionCase{ 1.0f, 1.0f, 1001, 1000.0, 1000.0, 1.0 },
                                             RegionCase{ 1.0f - 1.0f / 1024.0f, 1.0f, 1025, 1023.0, 1024.0, 1.0 },
                                             RegionCase{ 0.0f, 1.0f, 2, 0.0, 1.0, 1.0 }));

namespace
{
// Where inside is false the two expected values are 0 and are not compared.
struct MoveCase
{
    const char* name;
    int loop;
    double position;
    int direction;
    bool inside;
    double expectedPosition;
    int expectedDirection;
};

void PrintTo (const MoveCase& c, std::ostream* out) { *out << c.name; }
} // namespace

using SampleRegionLoops = ::testing::TestWithParam<MoveCase>;

TEST_P (SampleRegionLoops, KeepsAMovedPositionInside)
{
    // The region 100 .. 200 of an 801-frame sample.
    const auto c = GetParam();
    // 0.125 * 800 = 100 and 0.25 * 800 = 200, both exact in float, so the ends can be tested on
    // the frame itself.
    const auto region = regionOf (0.125f, 0.25f, 801, c.loop);
    // Local copies, because keepInside writes the corrected position and direction back into its
    // arguments.
    double position = c.position;
    int direction = c.direction;
    EXPECT_EQ (region.keepInside (position, direction), c.inside);
    if (c.inside)
    {
        // Wrapping and reflecting subtract decimals such as 200.3 that a double can't hold
        // exactly, hence the tolerance.
        EXPECT_NEAR (position, c.expectedPosition, 1.0e-9);
        EXPECT_EQ (direction, c.expectedDirection);
    }
}

// Forward, 500.25 lies 400.25 above lo, which leaves 0.25 after four lengths of 100, so 100.25.
// Ping-pong mirrors at the end: 2 * 200 - 200.3 = 199.7, with the direction turned. From 350 the
// mirror image is 50, below lo, so the position becomes 100; from -50 it is 250, so it becomes
// 200.
INSTANTIATE_TEST_SUITE_P (Rules,
                          SampleRegionLoops,
                          ::testing::Values (MoveCase{ "EndsAreInside", SampleRegion::loopOff, 200.0, 1, true, 200.0, 1 },
                                             MoveCase{ "LowEndIsInside", SampleRegion::loopOff, 100.0, -1, true, 100.0, -1 },
                                             MoveCase{ "OffEndsPastHi", SampleRegion::loopOff, 200.001, 1, false, 0.0, 0 },
                                             MoveCase{ "OffEndsPastLo", SampleRegion::loopOff, 99.999, -1, false, 0.0, 0 },
                                             MoveCase{ "ForwardWrapsPastHi", SampleRegion::loopForward, 200.3, 1, true, 100.3, 1 },
                                             MoveCase{ "ForwardWrapsPastLo", SampleRegion::loopForward, 99.7, -1, true, 199.7, -1 },
                                             // A step of several region lengths wraps by as many.
                                             MoveCase{ "ForwardWrapsABigStep", SampleRegion::loopForward, 200.0 + 3.0 * 100.0 + 0.25, 1, true, 100.25, 1 },
                                             MoveCase{ "ForwardWrapsABigStepBack", SampleRegion::loopForward, 100.0 - 5.0 * 100.0 - 0.25, -1, true, 199.75, -1 },
                                             MoveCase{ "PingPongReflectsAtHi", SampleRegion::loopPingPong, 200.3, 1, true, 199.7, -1 },
                                             MoveCase{ "PingPongReflectsAtLo", SampleRegion::loopPingPong, 99.7, -1, true, 100.3, 1 },
                                             // A reflection that would leave the region stops at its other end.
                                             MoveCase{ "PingPongBigStepStopsAtLo", SampleRegion::loopPingPong, 350.0, 1, true, 100.0, -1 },
                                             MoveCase{ "PingPongBigStepStopsAtHi", SampleRegion::loopPingPong, -50.0, -1, true, 200.0, 1 }),
                          VespraTest::NameOfCase());
