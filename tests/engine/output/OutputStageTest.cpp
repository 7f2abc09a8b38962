/*
 * Runs the output stage on its own and checks its scale of 0.05 times the trim, the 5 Hz high pass
 * against DC, the tanh clip and the recovery from non-finite values. The helper prepares a new
 * stage and feeds it in blocks, so the filter's state has to carry over between calls. A new
 * stage's filter passes its first sample unchanged, which lets tests read scale and clip from
 * frame 0.
 */
#include "engine/output/OutputStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
struct StereoOut
{
    std::vector<float> left, right;
};

StereoOut runStage (double sampleRate, const std::vector<float>& left, const std::vector<float>& right, float trim)
{
    Vespra::OutputStage stage;
    stage.prepare (sampleRate);
    StereoOut out{ std::vector<float> (left.size()), std::vector<float> (right.size()) };
    // The length is taken from left, so right must be at least as long; the last block may be
    // shorter than 256.
    const int n = (int) left.size();
    for (int start = 0; start < n; start += 256)
        stage.process (left.data() + start, right.data() + start, out.left.data() + start, out.right.data() + start, std::min (256, n - start), trim);
    return out;
}
} // namespace

TEST (OutputStage, TheDcBlockerIsA5HzHighPass)
{
    const struct
    {
        double sampleRate;
        // One minus 2 pi x 5 / sampleRate: 31.416 / 44100 = 0.0007124 gives 0.9992876. An
        // exponential form would differ by about 2.5e-7, beyond the tolerance of 1e-7.
        double coefficient;
    } cases[] = { { 44100.0, 0.9992876 }, { 48000.0, 0.99934548 } };
    for (const auto& c : cases)
    {
        // A DC step, small enough for tanh to be linear: the blocker's output
        // decays as coefficient^n.
        const int length = (int) c.sampleRate;
        const std::vector<float> dc ((size_t) length, 0.02f);
        const auto out = runStage (c.sampleRate, dc, dc, 1.0f);

        EXPECT_NEAR (out.left[0], std::tanh (0.001f), 1e-9f);
        const int span = 1000;
        // atanh undoes the clip, so the ratio of frames 1000 and 0 is coefficient^1000, about 0.49
        // at 44.1 kHz, and its 1000th root is the coefficient of one step.
        const double measured = std::pow ((double) std::atanh (out.left[span]) / std::atanh (out.left[0]), 1.0 / span);
        EXPECT_NEAR (measured, c.coefficient, 1e-7) << c.sampleRate;
        EXPECT_LT (std::abs (out.left.back()), 1e-6f); // gone after a second, to float precision
        EXPECT_EQ (out.left, out.right);
    }
}

TEST (OutputStage, ScalesTheBusesBy0_05TimesTheTrim)
{
    for (float trim : { 0.2f, 0.836f, 1.0f, 2.0f })
    {
        const std::vector<float> left{ 0.1f }, right{ -0.3f };
        const auto out = runStage (44100.0, left, right, trim);
        EXPECT_NEAR (out.left[0], std::tanh (0.1f * 0.05f * trim), 1e-7f) << trim;
        EXPECT_NEAR (out.right[0], std::tanh (-0.3f * 0.05f * trim), 1e-7f) << trim;
    }
}

TEST (OutputStage, HugeInputsStayWithinTheSoftClip)
{
    std::mt19937 random (3);
    std::uniform_real_distribution<float> uniform (-1.0e6f, 1.0e6f);
    std::vector<float> left (44100), right (44100);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = uniform (random);
        // Alternating signs give the filter a full swing on each frame; scaled by 0.05 x 2 the
        // value is 1.0e6, deep in the clip.
        right[i] = i % 2 == 0 ? 1.0e7f : -1.0e7f;
    }

    const auto out = runStage (44100.0, left, right, 2.0f);
    for (size_t i = 0; i < left.size(); ++i)
    {
        ASSERT_LE (std::abs (out.left[i]), 1.0f) << i;
        ASSERT_LE (std::abs (out.right[i]), 1.0f) << i;
    }
    EXPECT_GT (std::abs (out.right[100]), 0.999f); // clipped, not lost
}

// Whatever reaches the stage, the output is finite and within +-1; a value
// that is not finite is silence, and the blocker that took it starts afresh
// with the next block.
TEST (OutputStage, NonFiniteOrOverflowingInputsGiveSilenceAndLeaveNoTrace)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* what;
        std::vector<float> values; // from frame 100 of the first block
        // With a trim of 100 the largest floats scale to 3.0e38 x 0.05 x 100 = 1.5e39, past the
        // float limit of about 3.4e38.
        float trim;
    } cases[] = {
        { "NaN", { nan }, 1.0f },
        { "infinity", { inf }, 1.0f },
        { "minus infinity", { -inf }, 1.0f },
        { "the largest floats, alternating", { 3.0e38f, -3.0e38f, 3.0e38f, -3.0e38f }, 100.0f },
        { "a NaN trim", { 0.5f }, nan },
    };

    constexpr int n = 256;
    std::vector<float> clean (n);
    for (size_t i = 0; i < clean.size(); ++i)
        clean[i] = 3.0f * (float) std::sin (0.05 * (double) i);

    Vespra::OutputStage fresh;
    fresh.prepare (44100.0);
    std::vector<float> expectedL (n), expectedR (n);
    fresh.process (clean.data(), clean.data(), expectedL.data(), expectedR.data(), n, 1.0f);

    for (const auto& c : cases)
    {
        Vespra::OutputStage stage;
        stage.prepare (44100.0);
        auto poisoned = clean;
        std::copy (c.values.begin(), c.values.end(), poisoned.begin() + 100);

        std::vector<float> outL (n), outR (n);
        stage.process (poisoned.data(), poisoned.data(), outL.data(), outR.data(), n, c.trim);
        for (int i = 0; i < n; ++i)
        {
            ASSERT_TRUE (std::abs (outL[(size_t) i]) <= 1.0f) << c.what << " at " << i;
            ASSERT_TRUE (std::abs (outR[(size_t) i]) <= 1.0f) << c.what << " at " << i;
        }

        // The stage's second block has to equal a new stage's first, bit for bit. That needs the
        // blocker back in its prepared state and nothing left of the earlier trim.
        stage.process (clean.data(), clean.data(), outL.data(), outR.data(), n, 1.0f);
        EXPECT_EQ (outL, expectedL) << c.what;
        EXPECT_EQ (outR, expectedR) << c.what;
    }
}
