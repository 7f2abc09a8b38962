/*
 * Reads small samples at chosen positions and compares the result with values worked out from the
 * same stored frames: exact at whole positions, cubic in between, held at the end frames outside,
 * zero for an empty sample. Random frames come from fixed seeds, and a ramp is used where the
 * position itself should be readable from the value. The last test steps a position by hand beside
 * a run and demands equal floats, which ties the two ways of reading together.
 */
#include "engine/sampler/SampleReader.h"
#include "SamplerRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using Vespra::SampleReader;
using VespraTest::sampleOf;

namespace
{
std::vector<float> randomFrames (int numFrames, unsigned seed)
{
    // Left and right are filled from different seeds, so a reader that swapped or merged the
    // channels would fail the comparison.
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    std::vector<float> frames ((size_t) numFrames);
    for (auto& frame : frames)
        frame = value (random);
    return frames;
}
} // namespace

TEST (SampleReader, WholePositionsGiveTheStoredFrames)
{
    const auto left = randomFrames (50, 1), right = randomFrames (50, 2);
    const auto sample = sampleOf ({ left, right });
    const SampleReader reader (*sample);
    for (int k = 0; k < 50; ++k)
    {
        // Equality is exact on purpose: with a fraction of 0 the interpolation must return the
        // stored float without any rounding.
        const auto frame = reader.frameAt (k);
        EXPECT_EQ (frame.left, left[(size_t) k]);
        EXPECT_EQ (frame.right, right[(size_t) k]);
    }
}

TEST (SampleReader, HalfwayIsTheCatmullRomMidpoint)
{
    // Halfway the cubic is (-y0 + 9 y1 + 9 y2 - y3) / 16.
    const auto frames = randomFrames (50, 3);
    const auto sample = sampleOf ({ frames });
    const SampleReader reader (*sample);
    // k runs from 1 to 47, so all four neighbours k - 1 .. k + 2 exist and no end frame has to
    // stand in for a missing one.
    for (size_t k = 1; k + 2 < frames.size(); ++k)
        EXPECT_NEAR (reader.frameAt ((double) k + 0.5).left, (-frames[k - 1] + 9.0f * frames[k] + 9.0f * frames[k + 1] - frames[k + 2]) / 16.0f, 1.0e-6f);
}

TEST (SampleReader, FollowsAStraightLineExactly)
{
    const auto sample = VespraTest::rampSample (100);
    const SampleReader reader (*sample);
    // Frame k of the ramp holds k / 100. Below 97 the highest neighbour is frame 98, so all four
    // points lie on the line; a repeated end frame would bend the curve.
    for (double x = 1.0; x < 97.0; x += 0.37)
        EXPECT_NEAR (reader.frameAt (x).left, x / 100.0, 1.0e-6);
}

TEST (SampleReader, MonoGivesTheSameValueOnBothSides)
{
    const auto sample = sampleOf ({ randomFrames (20, 4) });
    const SampleReader reader (*sample);
    // The range passes both ends of the 20 frames, so the clamped reads are compared as well.
    for (double x = -2.0; x < 22.0; x += 0.3)
    {
        const auto frame = reader.frameAt (x);
        EXPECT_EQ (frame.left, frame.right);
    }
}

TEST (SampleReader, AnyPositionOutsideReadsTheNearerEndFrame)
{
    // However far a modulated read point lands (and whatever would overflow
    // an int), indices clamp into the sample.
    const auto frames = randomFrames (10, 5);
    const auto sample = sampleOf ({ frames });
    const SampleReader reader (*sample);
    for (const double before : { -1.0, -1.5, -1.0e6, -3.0e9, -1.0e300, -std::numeric_limits<double>::infinity() })
        EXPECT_EQ (reader.frameAt (before).left, frames.front()) << before;
    // The last frame is 9, so 10.0 is already outside. 3.0e9 exceeds a 32-bit int, hence a
    // position has to be limited before it becomes an index.
    for (const double after : { 10.0, 11.5, 1.0e6, 3.0e9, 1.0e300, std::numeric_limits<double>::infinity() })
        EXPECT_EQ (reader.frameAt (after).left, frames.back()) << after;
    // Comparisons with NaN are false, so a range check can let it through; the rule is that it
    // reads frame 0.
    EXPECT_EQ (reader.frameAt (std::numeric_limits<double>::quiet_NaN()).left, frames.front());
}

TEST (SampleReader, NearTheEndsTheMissingNeighboursAreTheEndFrames)
{
    const std::vector<float> frames{ 1.0f, 2.0f, 4.0f, 8.0f };
    const auto sample = sampleOf ({ frames });
    const SampleReader reader (*sample);
    // At 0.5: y0 is frame 0 again; at 2.5: y3 is frame 3 again.
    EXPECT_NEAR (reader.frameAt (0.5).left, (-1.0f + 9.0f * 1.0f + 9.0f * 2.0f - 4.0f) / 16.0f, 1.0e-6f);
    // With neighbours 2, 4, 8, 8 this is 98 / 16 = 6.125; the read at 0.5 above uses 1, 1, 2, 4
    // and gives 22 / 16 = 1.375.
    EXPECT_NEAR (reader.frameAt (2.5).left, (-2.0f + 9.0f * 4.0f + 9.0f * 8.0f - 8.0f) / 16.0f, 1.0e-6f);
}

TEST (SampleReader, AnEmptySampleReadsSilence)
{
    // One channel with no frames. There is no last frame to clamp to, so the reader has to answer
    // 0 before it looks up an index.
    const auto sample = sampleOf ({ std::vector<float>{} });
    const SampleReader reader (*sample);
    EXPECT_EQ (reader.numFrames(), 0);
    EXPECT_EQ (reader.frameAt (3.0).left, 0.0f);
}

TEST (SampleReader, ARunReadsWhatFrameAtReadsAtEachPosition)
{
    // The run moves by repeated addition, as the Keep Length reading does
    // frame by frame, and gives the same values bit for bit.
    const auto left = randomFrames (400, 6), right = randomFrames (400, 7);
    const auto sample = sampleOf ({ left, right });
    const SampleReader reader (*sample);
    // All four runs stay inside the 400 frames; the steepest, from 390 by -1.7, makes its last
    // read at about 51.7.
    for (const auto& [start, delta] : { std::pair{ 1.0, 1.0 }, std::pair{ 3.25, 0.91875 }, std::pair{ 396.5, -1.0 }, std::pair{ 390.0, -1.7 } })
    {
        const int count = 200;
        std::vector<float> runLeft ((size_t) count), runRight ((size_t) count);
        const double end = reader.readRun (start, delta, count, runLeft.data(), runRight.data());
        // Computing start + k * delta instead would round differently from the repeated sum and
        // break the exact comparison.
        double position = start;
        for (int k = 0; k < count; ++k, position += delta)
        {
            const auto frame = reader.frameAt (position);
            ASSERT_EQ (runLeft[(size_t) k], frame.left) << "delta " << delta << ", frame " << k;
            ASSERT_EQ (runRight[(size_t) k], frame.right) << "delta " << delta << ", frame " << k;
        }
        // The returned position is one step past the last read, which is where a following run
        // would go on.
        EXPECT_EQ (end, position);
    }
}
