#include "engine/effects/Chorus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;

Vespra::Chorus::Settings fixedDelay (float tone, float mix, float feedback = 0.0f)
{
    Vespra::Chorus::Settings s;
    s.sweep = 0.0f;
    s.tone = tone;
    s.mix = mix;
    s.feedback = feedback;
    return s;
}

std::vector<float> impulse (int length)
{
    std::vector<float> x ((size_t) length, 0.0f);
    x[0] = 1.0f;
    return x;
}

std::vector<float> run (Vespra::Chorus& chorus, std::vector<float> x, const Vespra::Chorus::Settings& s)
{
    chorus.process (x.data(), (int) x.size(), s);
    return x;
}

/** A freshly prepared chorus's response to a unit impulse. */
std::vector<float> impulseResponse (const Vespra::Chorus::Settings& s, int length)
{
    Vespra::Chorus chorus;
    chorus.prepare (sampleRate);
    return run (chorus, impulse (length), s);
}

/** Where the mass of a non-negative response lies: the delay an impulse came out at. */
double centroid (const std::vector<float>& y, int from, int to)
{
    double mass = 0, moment = 0;
    for (int i = from; i < to; ++i)
    {
        mass += y[(size_t) i];
        moment += (double) i * y[(size_t) i];
    }
    return moment / mass;
}
} // namespace

TEST (Chorus, DepthZeroPassesTheDrySignalWhileTheLineRuns)
{
    Vespra::Chorus chorus;
    chorus.prepare (sampleRate);

    std::vector<float> noise (4800);
    std::mt19937 random (7);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    for (auto& x : noise)
        x = uniform (random);

    EXPECT_EQ (run (chorus, noise, fixedDelay (5.0f, 0.0f)), noise);

    // The line was written all along: at full depth its tail comes out.
    const auto tail = run (chorus, std::vector<float> (96, 0.0f), fixedDelay (5.0f, 10.0f));
    EXPECT_GT (*std::max_element (tail.begin(), tail.end()), 0.01f);
}

TEST (Chorus, FullDepthGivesOnlyTheDelayedSignalScaledByTheLineInput)
{
    // tone / 5 ms of base delay.
    const struct
    {
        float tone;
        double delaySamples;
    } cases[] = {
        { 1.0f, 9.6 }, { 5.0f, 48.0 }, { 7.48f, 71.808 }, { 10.0f, 96.0 }
    };
    for (const auto& c : cases)
    {
        const auto y = impulseResponse (fixedDelay (c.tone, 10.0f), 400);

        EXPECT_EQ (y[0], 0.0f) << c.tone;
        double sum = 0;
        for (auto v : y)
            sum += v;
        EXPECT_NEAR (sum, 0.7, 1e-3) << c.tone; // float read positions near the line's end
        EXPECT_NEAR (centroid (y, 0, 400), c.delaySamples, 0.01) << c.tone;
    }
}

TEST (Chorus, FeedbackScalesEachRepeatAndStopsAtNineTenths)
{
    const struct
    {
        float feedback;
        float ratio;
    } cases[] = {
        { 0.0f, 0.0f }, { 5.0f, 0.5f }, { 9.0f, 0.9f }, { 12.0f, 0.9f }
    };
    for (const auto& c : cases)
    {
        const auto y = impulseResponse (fixedDelay (5.0f, 10.0f, c.feedback), 200); // 48 samples of delay

        EXPECT_NEAR (y[48], 0.7f, 1e-4f) << c.feedback;
        EXPECT_NEAR (y[96], 0.7f * c.ratio, 1e-4f) << c.feedback;
        EXPECT_NEAR (y[144], 0.7f * c.ratio * c.ratio, 1e-4f) << c.feedback;
    }
}

TEST (Chorus, TheLfoSweepsTheDelayOverTheTypesRange)
{
    // Fed a ramp at full depth without feedback, the output is 0.7 x (i - delay),
    // so the delay the line reads can be read back from every sample.
    const struct
    {
        int type;
        float sweep;
        double rangeMs;
    } cases[] = {
        { 0, 10.0f, 1.0 }, // Hi: 0.1 ms per sweep unit
        { 1, 5.0f, 5.0 }, // Lo: 1 ms
        { 2, 10.0f, 100.0 } // Lo+: 10 ms
    };
    for (const auto& c : cases)
    {
        Vespra::Chorus chorus;
        chorus.prepare (sampleRate);
        Vespra::Chorus::Settings s;
        s.rate = -3.0f; // 1.72 Hz
        s.sweep = c.sweep;
        s.tone = 10.0f; // 2 ms base
        s.mix = 10.0f;
        s.type = c.type;

        const int length = (int) sampleRate; // more than one LFO cycle
        std::vector<float> ramp ((size_t) length);
        for (int i = 0; i < length; ++i)
            ramp[(size_t) i] = (float) i;
        const auto y = run (chorus, ramp, s);

        double lowest = 1e9, highest = 0;
        for (int i = 12000; i < length; ++i) // once the line holds the ramp
        {
            const double delay = i - y[(size_t) i] / 0.7;
            lowest = std::min (lowest, delay);
            highest = std::max (highest, delay);
        }
        const double base = 0.002 * sampleRate;
        const double range = c.rangeMs / 1000.0 * sampleRate;
        EXPECT_NEAR (lowest, base, 0.01 * range + 0.1) << c.type;
        EXPECT_NEAR (highest, base + range, 0.01 * range + 0.1) << c.type;
    }
}

TEST (Chorus, ResetEmptiesTheLine)
{
    Vespra::Chorus chorus;
    chorus.prepare (sampleRate);
    run (chorus, impulse (10), fixedDelay (5.0f, 10.0f));
    chorus.reset();

    const auto y = run (chorus, std::vector<float> (100, 0.0f), fixedDelay (5.0f, 10.0f));
    EXPECT_EQ (*std::max_element (y.begin(), y.end()), 0.0f);
}

TEST (Chorus, ExtremeSettingsKeepTheReadInsideTheLine)
{
    const int lineLength = (int) (0.25 * sampleRate);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Where an impulse comes out: the delay clamped to 1 .. length - 2 samples.
    const struct
    {
        float tone;
        float rate;
        int delay;
    } cases[] = {
        { 1.0e6f, -8.0f, lineLength - 2 },
        { -1.0e6f, -8.0f, 1 },
        { nan, -8.0f, 1 },
        { 5.0f, nan, 1 },
    };
    for (const auto& c : cases)
    {
        auto s = fixedDelay (c.tone, 10.0f);
        s.rate = c.rate;
        const auto y = impulseResponse (s, lineLength + 10);
        for (float v : y)
            ASSERT_TRUE (std::isfinite (v)) << c.tone << " " << c.rate;
        EXPECT_EQ (std::max_element (y.begin(), y.end()) - y.begin(), c.delay) << c.tone << " " << c.rate;
    }
}

// A NaN or infinity that reaches the line, the LFO or the delay would circulate
// for ever; at the end of its block the chorus starts again as if prepared.
TEST (Chorus, ANonFiniteValueInTheStateIsClearedWithItsBlock)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    Vespra::Chorus::Settings normal;
    normal.sweep = 5.0f;
    normal.tone = 4.0f;
    normal.feedback = 6.0f;
    normal.mix = 5.0f;

    const auto withSetting = [normal] (float Vespra::Chorus::Settings::*field, float value)
    {
        auto s = normal;
        s.*field = value;
        return s;
    };
    const struct
    {
        const char* what;
        float input;
        Vespra::Chorus::Settings settings;
    } cases[] = {
        { "NaN input", nan, normal },
        { "infinite input", inf, normal },
        { "NaN rate", 0.5f, withSetting (&Vespra::Chorus::Settings::rate, nan) },
        { "NaN sweep", 0.5f, withSetting (&Vespra::Chorus::Settings::sweep, nan) },
        { "infinite tone", 0.5f, withSetting (&Vespra::Chorus::Settings::tone, inf) },
        { "NaN feedback", 0.5f, withSetting (&Vespra::Chorus::Settings::feedback, nan) },
    };

    std::vector<float> clean (512);
    for (size_t i = 0; i < clean.size(); ++i)
        clean[i] = 0.5f * (float) std::sin (0.05 * (double) i);

    Vespra::Chorus fresh;
    fresh.prepare (sampleRate);
    const auto expected = run (fresh, clean, normal);

    for (const auto& c : cases)
    {
        Vespra::Chorus chorus;
        chorus.prepare (sampleRate);
        run (chorus, clean, normal);
        auto poisoned = clean;
        poisoned[100] = c.input;
        run (chorus, poisoned, c.settings);

        const auto after = run (chorus, clean, normal);
        for (size_t i = 0; i < after.size(); ++i)
            ASSERT_NEAR (after[i], expected[i], 1.0e-5f) << c.what << " at " << i;
    }
}
