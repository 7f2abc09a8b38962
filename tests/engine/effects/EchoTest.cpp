#include "engine/effects/Echo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int quarterBar = 2; // "1/4 bar"
constexpr int eighthBar = 1; // "1/8 bar"

/** Echo settings with the same time on both sides, no feedback and the wet
    signal at full level. */
Vespra::Echo::Settings plainEcho (int time)
{
    Vespra::Echo::Settings s;
    s.timeL = s.timeR = time;
    s.amountL = s.amountR = 10.0f;
    return s;
}

/** Renders a stereo echo in blocks, switching settings at given frames. */
class EchoRender
{
public:
    EchoRender() { echo.prepare (sampleRate); }

    /** Runs frames [from, to) of the inputs with the settings, in place. */
    void run (std::vector<float>& left, std::vector<float>& right, int from, int to, const Vespra::Echo::Settings& s, double tempo = 120.0)
    {
        for (int start = from; start < to; start += 512)
        {
            const int n = std::min (512, to - start);
            echo.process (left.data() + start, right.data() + start, n, s, tempo);
        }
    }

    Vespra::Echo echo;
};

std::vector<float> impulseAt (int length, int position)
{
    std::vector<float> x ((size_t) length, 0.0f);
    x[(size_t) position] = 1.0f;
    return x;
}

int loudestAfter (const std::vector<float>& y, int from)
{
    return (int) (std::max_element (y.begin() + from, y.end(), [] (float a, float b)
                                    { return std::abs (a) < std::abs (b); })
                  - y.begin());
}
} // namespace

TEST (Echo, BarDivisorsFollowTheTimeChoicesAndClampTheIndex)
{
    EXPECT_EQ (Vespra::echoBars (-3), 16.0f);
    EXPECT_EQ (Vespra::echoBars (0), 16.0f);
    EXPECT_EQ (Vespra::echoBars (3), 3.0f);
    EXPECT_EQ (Vespra::echoBars (7), 0.25f);
    EXPECT_EQ (Vespra::echoBars (12), 0.25f);
}

TEST (Echo, EchoTimeIsAFractionOfABarAtTheTempoWithinTwoSeconds)
{
    const struct
    {
        int time;
        double tempo;
        double seconds;
    } cases[] = {
        { eighthBar, 120.0, 0.25 },
        { quarterBar, 120.0, 0.5 },
        { 5, 120.0, 2.0 }, // 1 bar
        { 7, 120.0, 2.0 }, // 4 bars = 8 s, clamped
        { 0, 20.0, 0.75 }, // 1/16 bar at the slowest tempo
        { 4, 60.0, 2.0 }, // 1/2 bar at 60 bpm
    };
    for (const auto& c : cases)
    {
        const int length = (int) (2.1 * sampleRate);
        auto left = impulseAt (length, 0);
        auto right = impulseAt (length, 0);
        EchoRender render;
        render.run (left, right, 0, length, plainEcho (c.time), c.tempo);

        const int expected = (int) std::lround (c.seconds * sampleRate);
        EXPECT_EQ (loudestAfter (left, 1), expected) << c.time << " at " << c.tempo;
        EXPECT_EQ (loudestAfter (right, 1), expected) << c.time << " at " << c.tempo;
        EXPECT_NEAR (left[(size_t) expected], 1.0f, 1e-6f);
    }
}

TEST (Echo, RepeatFeedsBackUpToEightTenths)
{
    const struct
    {
        float repeat;
        float ratio;
    } cases[] = { { 0.0f, 0.0f }, { 4.0f, 0.4f }, { 8.0f, 0.8f }, { 10.0f, 0.8f } };
    for (const auto& c : cases)
    {
        const int delay = 11025; // 1/8 bar at 120 bpm
        const int length = 3 * delay + 10;
        auto left = impulseAt (length, 0);
        auto right = impulseAt (length, 0);
        auto s = plainEcho (eighthBar);
        s.repeatL = s.repeatR = c.repeat;
        EchoRender render;
        render.run (left, right, 0, length, s);

        EXPECT_NEAR (left[(size_t) delay], 1.0f, 1e-6f) << c.repeat;
        EXPECT_NEAR (left[(size_t) 2 * delay], c.ratio, 1e-6f) << c.repeat;
        EXPECT_NEAR (left[(size_t) 3 * delay], c.ratio * c.ratio, 1e-6f) << c.repeat;
    }
}

TEST (Echo, ATimeJumpFadesOutEmptiesTheLineAndFadesIn)
{
    // A steady input makes the wet output 1 x the line's crossfade gain while
    // the line is full, and 0 while it refills.
    const int change = 30000;
    const int length = change + 20000;
    std::vector<float> left ((size_t) length, 1.0f), right = left;
    EchoRender render;
    render.run (left, right, 0, change, plainEcho (quarterBar));
    render.run (left, right, change, length, plainEcho (eighthBar));

    const auto wet = [&left] (int i)
    { return left[(size_t) i] - 1.0f; };
    EXPECT_NEAR (wet (change - 1), 1.0f, 1e-6f);

    int fadeEnd = change;
    while (wet (fadeEnd) > 0.0f)
    {
        EXPECT_LT (wet (fadeEnd), wet (fadeEnd - 1) + 1e-6f);
        ++fadeEnd;
    }
    EXPECT_NEAR (fadeEnd - change, 0.015 * sampleRate, 1.5); // 15 ms

    // Empty at the new time: silent until the line has been refilled.
    const int newDelay = 11025;
    for (int i = fadeEnd; i < fadeEnd + newDelay; ++i)
        ASSERT_EQ (wet (i), 0.0f) << i;
    EXPECT_NEAR (wet (fadeEnd + newDelay + 10), 1.0f, 1e-6f);
}

TEST (Echo, TempoChangesBelowThreePercentGlideLargerOnesCrossfade)
{
    const struct
    {
        double newTempo;
        bool crossfades;
    } cases[] = {
        { 121.0, false }, { 123.5, false }, { 124.0, true }, { 115.0, true }
    };
    for (const auto& c : cases)
    {
        const int change = 30000;
        const int length = change + 15000;
        std::vector<float> left ((size_t) length, 1.0f), right = left;
        EchoRender render;
        render.run (left, right, 0, change, plainEcho (quarterBar), 120.0);
        render.run (left, right, change, length, plainEcho (quarterBar), c.newTempo);

        const float lowest = *std::min_element (left.begin() + change, left.end()) - 1.0f;
        if (c.crossfades)
            EXPECT_EQ (lowest, 0.0f) << c.newTempo;
        else
            EXPECT_NEAR (lowest, 1.0f, 1e-5f) << c.newTempo;
    }
}

TEST (Echo, ASmallChangeGlidesWithA50msTimeConstant)
{
    // Fed a ramp without feedback, the wet output is i - delay: the delay the
    // line reads can be measured at every sample.
    const int change = 30000;
    const int length = change + 10000;
    std::vector<float> left ((size_t) length), right ((size_t) length, 0.0f);
    for (int i = 0; i < length; ++i)
        left[(size_t) i] = (float) i;
    const auto ramp = left;

    EchoRender render;
    render.run (left, right, 0, change, plainEcho (quarterBar), 120.0);
    render.run (left, right, change, length, plainEcho (quarterBar), 122.0);

    const auto delayAt = [&] (int i)
    { return (double) i - (left[(size_t) i] - ramp[(size_t) i]); };
    const double from = 22050.0, to = 22050.0 * 120.0 / 122.0;
    EXPECT_NEAR (delayAt (change - 1), from, 0.05);

    const int tau = (int) (0.05 * sampleRate);
    for (int k : { 0, tau, 2 * tau, 4 * tau })
        EXPECT_NEAR (delayAt (change + k), to + (from - to) * std::exp (-(k + 1.0) / tau), 0.1) << k;
}

TEST (Echo, SwitchingOffFadesTheWetPartWith10msAndTheLinesKeepRunning)
{
    const int delay = 22050;
    const int off = delay - 441;
    const int on = 50000;
    const int length = 80000;
    auto left = impulseAt (length, 0);
    left[10000] = 1.0f; // its echo falls while the echo is off
    left[40000] = 1.0f; // played while off, its echo falls after switching on
    auto right = left;

    auto s = plainEcho (quarterBar);
    EchoRender render;
    render.run (left, right, 0, off, s);
    s.on = false;
    render.run (left, right, off, on, s);
    s.on = true;
    render.run (left, right, on, length, s);

    // 442 steps of the 10 ms glide toward 0 by the time the first echo arrives.
    EXPECT_NEAR (left[(size_t) delay], std::exp (-442.0 / 441.0), 1e-3);
    EXPECT_LT (std::abs (left[(size_t) 10000 + delay]), 1e-6f);
    EXPECT_NEAR (left[(size_t) 40000 + delay], 1.0f, 1e-3f);
}

TEST (Echo, WidthCrossesEachSideIntoTheOtherAfterTheWetMix)
{
    const struct
    {
        float width;
        float crossed;
    } cases[] = { { 0.0f, 0.0f }, { 5.0f, 0.5f }, { 10.0f, 1.0f } };
    for (const auto& c : cases)
    {
        const int length = 12000;
        auto left = impulseAt (length, 0);
        std::vector<float> right ((size_t) length, 0.0f);
        auto s = plainEcho (eighthBar); // 11025 samples
        s.amountR = 0.0f;
        s.width = c.width;
        EchoRender render;
        render.run (left, right, 0, length, s);

        EXPECT_EQ (left[0], 1.0f) << c.width;
        EXPECT_NEAR (right[0], c.crossed, 1e-6f) << c.width;
        EXPECT_NEAR (left[11025], 1.0f, 1e-6f) << c.width;
        EXPECT_NEAR (right[11025], c.crossed, 1e-6f) << c.width;
    }
}

TEST (Echo, ExtremeTempiKeepTheDelayWithinOneMillisecondAndTwoSeconds)
{
    const struct
    {
        double tempo;
        int delay;
    } cases[] = {
        { 1.0e-3, 88200 }, // bars of days: clamped to 2 s
        { 1.0e9, 44 }, // clamped to 1 ms (44.1 samples)
    };
    for (const auto& c : cases)
    {
        const int length = 88300;
        auto left = impulseAt (length, 0);
        auto right = impulseAt (length, 0);
        EchoRender render;
        render.run (left, right, 0, length, plainEcho (0), c.tempo);
        EXPECT_EQ (loudestAfter (left, 1), c.delay) << c.tempo;
    }
}

// A NaN or infinity that reaches a line, its delay or the on-gain would
// circulate for ever; at the end of its block the line is emptied instead.
TEST (Echo, ANonFiniteValueInALineIsClearedWithItsBlock)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    auto normal = plainEcho (quarterBar);
    normal.repeatL = normal.repeatR = 6.0f;
    normal.width = 3.0f;
    auto nanRepeat = normal;
    nanRepeat.repeatL = nan;

    const struct
    {
        const char* what;
        float input;
        Vespra::Echo::Settings settings;
        double tempo;
    } cases[] = {
        { "NaN input", nan, normal, 120.0 },
        { "infinite input", inf, normal, 120.0 },
        { "NaN repeat", 0.5f, nanRepeat, 120.0 },
        { "NaN tempo", 0.5f, normal, std::numeric_limits<double>::quiet_NaN() },
    };

    // A quarter bar at 120 BPM is 22050 frames: the blocks after a reset hear
    // only the dry signal.
    constexpr int length = 4 * 512;
    std::vector<float> clean (length);
    for (size_t i = 0; i < clean.size(); ++i)
        clean[i] = 0.5f * (float) std::sin (0.05 * (double) i);

    for (const auto& c : cases)
    {
        EchoRender render;
        auto left = clean, right = clean;
        render.run (left, right, 0, length, normal);

        left = right = clean;
        left[100] = c.input;
        render.echo.process (left.data(), right.data(), 512, c.settings, c.tempo);

        left = right = clean;
        render.run (left, right, 0, length, normal);
        for (size_t i = 0; i < clean.size(); ++i)
        {
            // The dry signal plus Width's share of the other side's.
            ASSERT_NEAR (left[i], clean[i] * 1.3f, 1.0e-6f) << c.what << " at " << i;
            ASSERT_NEAR (right[i], clean[i] * 1.3f, 1.0e-6f) << c.what << " at " << i;
        }
    }
}
