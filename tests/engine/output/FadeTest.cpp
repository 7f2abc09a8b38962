#include "engine/output/Fade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

namespace
{
/** Drives a fade in blocks as the processor does: at each block start the
    pending reset is taken, then a raised request passed on. */
struct FadeRun
{
    std::vector<float> left, right;
    std::vector<int> resetBlocks;
};

FadeRun runFade (double sampleRate, int blockSize, int numBlocks, const std::set<int>& requestBlocks, const std::function<float (int)>& live)
{
    Vespra::Fade fade;
    fade.prepare (sampleRate);
    FadeRun run;

    for (int block = 0; block < numBlocks; ++block)
    {
        if (fade.takeReset())
            run.resetBlocks.push_back (block);
        if (requestBlocks.count (block) > 0)
            fade.request();

        for (int i = block * blockSize; i < (block + 1) * blockSize; ++i)
        {
            float l = live (i), r = -0.5f * live (i);
            fade.processSample (l, r);
            run.left.push_back (l);
            run.right.push_back (r);
        }
    }
    return run;
}

float largestStep (const std::vector<float>& y)
{
    float largest = 0.0f;
    for (size_t i = 1; i < y.size(); ++i)
        largest = std::max (largest, std::abs (y[i] - y[i - 1]));
    return largest;
}
} // namespace

TEST (Fade, ProgramChangeRampsDownStaysSilentResetsAndRampsUpIn10ms)
{
    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        const int block = 2048;
        const double ramp = 0.01 * sampleRate;
        // The live signal changes when the fade begins: the held sample is ramped, not the live one.
        const auto live = [] (int i)
        { return i < block ? 0.5f : 0.9f; };
        const auto run = runFade (sampleRate, block, 4, { 1 }, live);

        ASSERT_EQ (run.resetBlocks, std::vector<int>{ 2 }) << sampleRate;
        EXPECT_EQ (run.left[(size_t) block - 1], 0.5f);
        EXPECT_EQ (run.right[(size_t) block - 1], -0.25f);

        int down = 0;
        while (run.left[(size_t) (block + down)] > 0.0f)
        {
            const float expected = 0.5f * (float) (1.0 - (down + 1) / ramp);
            ASSERT_NEAR (run.left[(size_t) (block + down)], expected, 1e-5f) << down;
            ++down;
        }
        EXPECT_NEAR (down, ramp, 1.5) << sampleRate;
        for (int i = block + down; i < 2 * block; ++i)
            ASSERT_EQ (run.left[(size_t) i], 0.0f) << "silent rest of the block at " << i;

        int up = 0;
        while (run.left[(size_t) (2 * block + up)] < 0.9f)
        {
            ASSERT_NEAR (run.left[(size_t) (2 * block + up)], 0.9f * (float) ((up + 1) / ramp), 1e-5f) << up;
            ++up;
        }
        EXPECT_NEAR (up, ramp, 1.5) << sampleRate;
        EXPECT_EQ (run.left.back(), 0.9f);
    }
}

TEST (Fade, ARequestDuringTheFadeInFadesOutFromTheGainReached)
{
    // 441-sample ramps in 64-frame blocks: the reset falls at block 17, so the
    // second request comes 128 frames into the fade-in.
    const auto run = runFade (44100.0, 64, 40, { 10, 19 }, [] (int)
                              { return 0.8f; });
    ASSERT_EQ (run.resetBlocks.size(), 2u);
    EXPECT_EQ (run.resetBlocks[0], 17);

    const int second = 19 * 64;
    const float reached = run.left[(size_t) second - 1];
    EXPECT_NEAR (reached, 0.8f * 128.0f / 441.0f, 1e-4f);
    int down = 0;
    while (run.left[(size_t) (second + down)] > 0.0f)
        ++down;
    EXPECT_NEAR (down, 128, 1.5);
    EXPECT_EQ (run.left.back(), 0.8f);
}

TEST (Fade, TheOutputNeverJumpsWhateverTheOrderOfRequests)
{
    const auto live = [] (int i)
    { return 0.6f + 0.2f * std::sin (2.0f * 3.14159265f * 50.0f * (float) i / 44100.0f); };
    const float liveStep = 0.2f * 2.0f * 3.14159265f * 50.0f / 44100.0f;
    const float rampStep = 0.8f / 441.0f;

    // Block 10 starts a fade; block 17 is the reset block, 18..23 fade in.
    const std::set<int> schedules[] = {
        { 10 }, // a single program change
        { 10, 12 }, // a second request while fading out
        { 10, 17 }, // a request in the block that resets
        { 10, 18 }, // early in the fade-in
        { 10, 20 }, // half way in
        { 10, 23 }, // nearly faded in
        { 10, 19, 24, 27 }, // a burst of changes
    };
    for (const auto& schedule : schedules)
    {
        const auto run = runFade (44100.0, 64, 60, schedule, live);
        EXPECT_LT (largestStep (run.left), liveStep + rampStep + 1e-4f) << *schedule.rbegin();
        EXPECT_LT (largestStep (run.right), 0.5f * (liveStep + rampStep) + 1e-4f) << *schedule.rbegin();
        EXPECT_FALSE (run.resetBlocks.empty());
        EXPECT_EQ (run.left.back(), live ((int) run.left.size() - 1));
    }
}
