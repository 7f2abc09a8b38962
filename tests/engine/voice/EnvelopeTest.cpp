#include "engine/voice/Envelope.h"

#include <gtest/gtest.h>

#include <cmath>

using Vespra::Envelope;
using Vespra::EnvelopeSettings;

namespace
{
/** Steps until the envelope reaches the state; returns the 1-based sample
    count, or -1 when it does not within limit samples. */
int samplesUntil (Envelope& env, int state, int limit)
{
    for (int i = 1; i <= limit; ++i)
    {
        env.processSample();
        if (env.state == state)
            return i;
    }
    return -1;
}

// The knob curve, k^3 / 200 s + 2 ms for k of at least 0 (2 ms below),
// worked out by hand for the knobs below: the attack lasts this long, and
// decay and release take 0.4 of it plus 30 ms and 10 ms as time constants.

struct AttackCase
{
    float knob;
    float sampleRate;
    double seconds;
};

void PrintTo (const AttackCase& c, std::ostream* os)
{
    *os << "knob " << c.knob << " at " << c.sampleRate << " Hz";
}

struct FallCase
{
    float knob;
    double decaySeconds, releaseSeconds; // time constants
};

// Knob 0: 2 ms; knob 3: 137 ms; knob 6: 1.082 s.
constexpr FallCase fallCases[]{ { 0.0f, 0.0308, 0.0108 }, { 3.0f, 0.0848, 0.0648 }, { 6.0f, 0.4628, 0.4428 } };

class EnvelopeAttack : public ::testing::TestWithParam<AttackCase>
{
};
} // namespace

TEST (Envelope, AttackZeroReachesOneAtThe89thSampleAt44100)
{
    Envelope env;
    env.start ({ 0.0f, 5.0f, 5.0f, 5.0f }, 44100.0f);
    EXPECT_FLOAT_EQ (env.attackInc, 1.0f / 88.2f);

    for (int i = 1; i <= 88; ++i)
    {
        env.processSample();
        ASSERT_EQ (env.state, Envelope::Attack) << "sample " << i;
        ASSERT_LT (env.level, 1.0f);
    }
    env.processSample();
    EXPECT_EQ (env.state, Envelope::Decay);
    EXPECT_EQ (env.level, 1.0f); // the sample that reaches 1 already outputs 1
}

TEST_P (EnvelopeAttack, LastsItsKnobTime)
{
    const auto [knob, rate, seconds] = GetParam();
    Envelope env;
    env.start ({ knob, 0.0f, 10.0f, 0.0f }, rate);

    const double expected = std::ceil (std::max (1.0, seconds * rate));
    const int reached = samplesUntil (env, Envelope::Decay, (int) (expected * 2) + 10);
    EXPECT_NEAR (reached, expected, 1.0 + expected * 1.0e-3);
}

INSTANTIATE_TEST_SUITE_P (Knobs,
                          EnvelopeAttack,
                          ::testing::Values (AttackCase{ 0.0f, 44100.0f, 0.002 },
                                             AttackCase{ -2.0f, 44100.0f, 0.002 },
                                             AttackCase{ 1.0f, 44100.0f, 0.007 },
                                             AttackCase{ 2.0f, 48000.0f, 0.042 },
                                             AttackCase{ 4.48f, 44100.0f, 0.45157696 },
                                             AttackCase{ 10.0f, 44100.0f, 5.002 },
                                             AttackCase{ 0.0f, 8000.0f, 0.002 }));

TEST (Envelope, FullSustainEntersSustainOnTheFirstDecaySample)
{
    Envelope env;
    env.start ({ 0.0f, 7.0f, 10.0f, 3.0f }, 44100.0f);
    ASSERT_EQ (samplesUntil (env, Envelope::Decay, 100), 89);
    env.processSample();
    EXPECT_EQ (env.state, Envelope::Sustain);
    EXPECT_EQ (env.level, 1.0f);
}

TEST (Envelope, DecayAndReleaseFallWithTheirTimeConstants)
{
    constexpr float rate = 44100.0f;
    for (const auto& [knob, decaySeconds, releaseSeconds] : fallCases)
    {
        Envelope env;
        env.start ({ -2.0f, knob, 0.0f, knob }, rate);
        ASSERT_GT (samplesUntil (env, Envelope::Decay, 200), 0);

        // Decay toward sustain 0: down to 1/e after one time constant.
        const double decaySamples = decaySeconds * rate;
        int i = 0;
        while (env.level > std::exp (-1.0f))
        {
            env.processSample();
            ++i;
        }
        EXPECT_NEAR (i, decaySamples, decaySamples * 0.01 + 1) << "decay knob " << knob;

        // Release from full level: Off once below 0.0002.
        Envelope released;
        released.start ({ -2.0f, 0.0f, 10.0f, knob }, rate);
        samplesUntil (released, Envelope::Sustain, 200);
        released.release();
        const double releaseSamples = releaseSeconds * rate * std::log (1.0 / 0.0002);
        const int off = samplesUntil (released, Envelope::Off, (int) releaseSamples * 2);
        EXPECT_NEAR (off, releaseSamples, releaseSamples * 0.01 + 1) << "release knob " << knob;
        EXPECT_EQ (released.level, 0.0f);
    }
}

TEST (Envelope, ReleaseDuringAttackStartsFromTheLevelReached)
{
    Envelope env;
    env.start ({ 2.0f, 0.0f, 10.0f, 0.0f }, 44100.0f);
    for (int i = 0; i < 500; ++i)
        env.processSample();
    const float reached = env.level;
    ASSERT_GT (reached, 0.2f);
    ASSERT_LT (reached, 0.4f);

    env.release();
    EXPECT_EQ (env.state, Envelope::Release);
    env.processSample();
    EXPECT_FLOAT_EQ (env.level, reached * env.releaseCoef);
}

TEST (Envelope, RetriggerAttacksFromTheCurrentLevel)
{
    Envelope env;
    env.start ({ 0.0f, 0.0f, 5.0f, 5.0f }, 44100.0f);
    samplesUntil (env, Envelope::Sustain, 10000);
    env.release();
    for (int i = 0; i < 100; ++i)
        env.processSample();
    const float before = env.level;
    ASSERT_GT (before, 0.1f);

    env.start ({ 0.0f, 0.0f, 5.0f, 5.0f }, 44100.0f);
    env.processSample();
    EXPECT_FLOAT_EQ (env.level, before + env.attackInc);
}

TEST (Envelope, OffAndSustainHoldTheirLevel)
{
    Envelope env;
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (env.processSample(), 0.0f);

    env.start ({ 0.0f, 0.0f, 4.0f, 0.0f }, 44100.0f);
    samplesUntil (env, Envelope::Sustain, 10000);
    EXPECT_FLOAT_EQ (env.level, 0.4f);
    for (int i = 0; i < 1000; ++i)
        env.processSample();
    EXPECT_EQ (env.state, Envelope::Sustain);
    EXPECT_FLOAT_EQ (env.level, 0.4f);
}

TEST (Envelope, SustainKnobIsClampedToFullLevel)
{
    Envelope env;
    env.start ({ 0.0f, 0.0f, 12.0f, 0.0f }, 44100.0f);
    EXPECT_EQ (env.sustain, 1.0f);
    env.start ({ 0.0f, 0.0f, -1.0f, 0.0f }, 44100.0f);
    EXPECT_EQ (env.sustain, 0.0f);
}

TEST (Envelope, ProcessGivesTheLevelsOfStepAfterStep)
{
    // Every stage and change of stage, in slices of several lengths: a quick
    // attack and decay to a sustain, then release and off; a slow attack cut
    // short by the release; a decay to a sustain of 0.
    const EnvelopeSettings knobs[]{ { 0.0f, 1.0f, 3.0f, 1.0f }, { 8.0f, 2.0f, 10.0f, 0.5f }, { 0.5f, 0.5f, 0.0f, 0.0f } };
    for (const auto& k : knobs)
    {
        for (const int sliceLength : { 32, 13, 1 })
        {
            Envelope stepped, processed;
            stepped.start (k, 44100.0f);
            processed.start (k, 44100.0f);
            for (int start = 0; start < 60000; start += sliceLength)
            {
                if (start >= 30000 && processed.state != Envelope::Release && !processed.isOff())
                {
                    stepped.release();
                    processed.release();
                }
                float levels[32];
                processed.process (levels, sliceLength);
                for (int i = 0; i < sliceLength; ++i)
                    ASSERT_EQ (levels[i], stepped.processSample()) << "attack " << k.attack << ", slices of " << sliceLength << ", sample " << start + i;
                ASSERT_EQ (processed.state, stepped.state);
            }
            EXPECT_TRUE (processed.isOff());
        }
    }
}
