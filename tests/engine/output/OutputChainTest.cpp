/*
 * Runs the whole output chain block by block on parameter values held in atomics, and checks how
 * raw values are rounded and scaled, what a fade's reset clears, and that the output neither jumps
 * on program changes nor leaves its bounds on NaN parameters. The fixture keeps one order per
 * block: take the pending reset, pass on a new fade request, then process and append to a growing
 * output pair. Cases that reuse the chain prepare it again and clear that pair, so frame numbers
 * count from the case's start.
 */
#include "engine/output/OutputChain.h"
#include "ParamLookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace
{
constexpr double sampleRate = 44100.0;

/** The processor's raw parameter values, as atomics reached through pointers. */
class ParamValues
{
public:
    ParamValues()
    {
        for (int i = 0; i < Vespra::numParams; ++i)
        {
            // Slot i holds the default of parameter i and pointers[i] aims at it, so a value
            // stored later through set is what the next read finds.
            values[(size_t) i].store (Vespra::paramDef (i).defaultValue);
            pointers[(size_t) i] = &values[(size_t) i];
        }
    }

    void set (const char* id, float value) { values[(size_t) VespraTest::paramIndex (id)].store (value); }
    float get (const char* id) const { return values[(size_t) VespraTest::paramIndex (id)].load(); }

    Vespra::OutputParams read() const { return Vespra::OutputChain::readParams (pointers.data()); }

private:
    std::array<std::atomic<float>, Vespra::numParams> values;
    std::array<const std::atomic<float>*, Vespra::numParams> pointers{};
};

/** A chain with dry choruses, no echo and full volume unless a test says otherwise. */
class OutputChainTest : public ::testing::Test
{
protected:
    OutputChainTest()
    {
        chain.prepare (sampleRate);
        params.set ("cho1Mix", 0.0f);
        params.set ("cho2Mix", 0.0f);
        params.set ("echoLAmount", 0.0f);
        params.set ("echoRAmount", 0.0f);
        params.set ("volume", 5.0f);
    }

    /** Block start as the processor runs it; true when the engine must be silenced. */
    bool startBlock (bool fadeRequested)
    {
        // The reset is taken before the new request is raised, so a request is not answered in its
        // own block: the fade first runs down, and a later block start reports the reset.
        const bool reset = chain.takeReset();
        resets += reset ? 1 : 0;
        if (fadeRequested)
            chain.requestFade();
        return reset;
    }

    /** Processes one block of the buses and appends it to the output pair. */
    void render (std::vector<float> busL, std::vector<float> busR)
    {
        // The buses come by value, so a caller can pass one vector for both and the chain still
        // gets two separate buffers it may write to.
        const int n = (int) busL.size();
        const size_t start = outL.size();
        outL.resize (start + (size_t) n);
        outR.resize (start + (size_t) n);
        chain.process (busL.data(), busR.data(), outL.data() + start, outR.data() + start, n, params.read(), 120.0, 1.0f);
    }

    void runBlock (std::vector<float> busL, std::vector<float> busR, bool fadeRequested = false)
    {
        startBlock (fadeRequested);
        render (std::move (busL), std::move (busR));
    }

    Vespra::OutputChain chain;
    ParamValues params;
    std::vector<float> outL, outR;
    int resets = 0;
};

// The phase counts from the absolute frame start + i, so blocks join without a step: the one
// starting at 64 goes on where frames 0 to 63 ended.
std::vector<float> sine (int start, int n, double hz, float amplitude)
{
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = amplitude * (float) std::sin (2.0 * M_PI * hz * (start + i) / sampleRate);
    return x;
}

double rms (const std::vector<float>& y, size_t from)
{
    double sum = 0;
    for (size_t i = from; i < y.size(); ++i)
        sum += (double) y[i] * y[i];
    return std::sqrt (sum / (double) (y.size() - from));
}
} // namespace

TEST_F (OutputChainTest, ReadsEachParameterIntoItsPlace)
{
    const char* chorus1[] = { "cho1Rate", "cho1Sweep", "cho1Tone", "cho1Feedback", "cho1Mix" };
    const char* chorus2[] = { "cho2Rate", "cho2Sweep", "cho2Tone", "cho2Feedback", "cho2Mix" };
    for (int k = 0; k < 5; ++k)
    {
        // Chorus 1 gets 1 to 5 and chorus 2 gets 11 to 15, so a knob read into a neighbour's field
        // or the other chorus shows up as a wrong number.
        params.set (chorus1[k], 1.0f + (float) k);
        params.set (chorus2[k], 11.0f + (float) k);
    }
    params.set ("cho1Type", 1.6f);
    params.set ("cho2Type", 0.4f);
    params.set ("echoLTime", 4.5f);
    params.set ("echoRTime", 1.2f);
    params.set ("echoLRepeat", 7.0f);
    params.set ("echoRRepeat", 3.0f);
    params.set ("echoLAmount", 6.0f);
    params.set ("echoRAmount", 2.0f);
    params.set ("echoWidth", 4.0f);
    params.set ("echoOn", 0.4f);

    const auto p = params.read();
    const float c1[] = { p.chorus1.rate, p.chorus1.sweep, p.chorus1.tone, p.chorus1.feedback, p.chorus1.mix };
    const float c2[] = { p.chorus2.rate, p.chorus2.sweep, p.chorus2.tone, p.chorus2.feedback, p.chorus2.mix };
    for (int k = 0; k < 5; ++k)
    {
        EXPECT_EQ (c1[k], 1.0f + (float) k) << chorus1[k];
        EXPECT_EQ (c2[k], 11.0f + (float) k) << chorus2[k];
    }
    EXPECT_EQ (p.chorus1.type, 2);
    EXPECT_EQ (p.chorus2.type, 0);
    EXPECT_EQ (p.echo.timeL, 5); // half away from zero
    EXPECT_EQ (p.echo.timeR, 1);
    EXPECT_EQ (p.echo.repeatL, 7.0f);
    EXPECT_EQ (p.echo.repeatR, 3.0f);
    EXPECT_EQ (p.echo.amountL, 6.0f);
    EXPECT_EQ (p.echo.amountR, 2.0f);
    EXPECT_EQ (p.echo.width, 4.0f);
    EXPECT_FALSE (p.echo.on);
}

TEST_F (OutputChainTest, VolumeMovesInTwelfths)
{
    // The gain is the knob in twelfths, rounded with halves upwards, over 120: 2.29 x 12 = 27.48
    // goes to 27 and gives 0.225, while 27.5 goes to 28. A knob at 0.04 is 0.48 twelfths and
    // therefore silent.
    const struct
    {
        float knob;
        float gain;
    } cases[] = {
        { 2.29f, 0.225f },
        { 26.5f / 12.0f, 0.225f },
        { 27.49f / 12.0f, 0.225f },
        { 27.5f / 12.0f, 28.0f / 120.0f },
        { 5.0f, 0.5f },
        { 0.04f, 0.0f },
        { 0.5f / 12.0f, 1.0f / 120.0f },
    };
    for (const auto& c : cases)
    {
        params.set ("volume", c.knob);
        EXPECT_FLOAT_EQ (params.read().volumeGain, c.gain) << c.knob;

        // Rendered: a quiet 1 kHz tone comes out at 0.05 x volume gain.
        Vespra::OutputChain fresh;
        fresh.prepare (sampleRate);
        auto busL = sine (0, 8820, 1000.0, 1.0f), busR = busL;
        std::vector<float> left (busL.size()), right (busL.size());
        fresh.process (busL.data(), busR.data(), left.data(), right.data(), (int) busL.size(), params.read(), 120.0, 1.0f);
        // A sine's RMS is its peak over the square root of 2: gain 0.5 gives 0.025 / 1.414 =
        // 0.01768. Frames before 4410 are left out as start-up, and the added 1e-9 keeps some
        // tolerance when the gain is 0.
        EXPECT_NEAR (rms (left, 4410), 0.05 * c.gain / std::sqrt (2.0), 1e-3 * (0.05 * c.gain) + 1e-9) << c.knob;
    }
}

TEST_F (OutputChainTest, TheResetEmptiesTheChorusesAndTheEchoLines)
{
    params.set ("cho1Mix", 10.0f);
    params.set ("cho2Mix", 10.0f);
    params.set ("echoLAmount", 10.0f);
    params.set ("echoRAmount", 10.0f);
    params.set ("echoLTime", 0.0f); // 5512.5 samples
    params.set ("echoRTime", 0.0f);

    for (bool fade : { false, true })
    {
        chain.prepare (sampleRate);
        outL.clear();
        outR.clear();
        resets = 0;

        std::vector<float> impulse (1024, 0.0f);
        // The impulse enters at frame 0, so its echo is due near frame 5512, inside the 8192
        // frames rendered. The fade is requested at frame 1024, and its reset has to empty the
        // lines before that echo is due.
        impulse[0] = 100.0f;
        runBlock (impulse, impulse);
        runBlock (std::vector<float> (1024, 0.0f), std::vector<float> (1024, 0.0f), fade);
        for (int block = 0; block < 6; ++block)
            runBlock (std::vector<float> (1024, 0.0f), std::vector<float> (1024, 0.0f));

        EXPECT_EQ (resets, fade ? 1 : 0);
        float echoPeak = 0.0f;
        for (size_t i = 5000; i < outL.size(); ++i)
            echoPeak = std::max (echoPeak, std::abs (outL[i]));
        if (fade)
            EXPECT_LT (echoPeak, 1e-3f); // only the DC blocker's own decay is left
        else
            EXPECT_GT (echoPeak, 0.05f);
    }
}

TEST_F (OutputChainTest, ProgramChangesNeverMakeTheOutputJump)
{
    params.set ("cho1Mix", 5.0f);
    params.set ("echoLAmount", 5.0f);
    const int block = 64;
    const std::set<int> requests{ 10, 19, 24, 40, 42, 60 };

    // A 40 Hz tone that restarts with a 10 ms attack whenever the engine is
    // silenced, as notes do.
    int noteStart = 0;
    for (int b = 0; b < 90; ++b)
    {
        if (startBlock (requests.count (b) > 0))
            noteStart = b * block;

        auto bus = sine (b * block, block, 40.0, 30.0f);
        // Frames since the last reset over 441 form the attack: 0 at the reset's first frame,
        // about 0.5 after 220, then held at 1. The tone's phase runs on; only the envelope
        // restarts.
        for (int i = 0; i < block; ++i)
            bus[(size_t) i] *= std::min (1.0f, (float) (b * block + i - noteStart) / 441.0f);
        render (bus, bus);
    }

    float largest = 0.0f;
    for (size_t i = 1; i < outL.size(); ++i)
        largest = std::max ({ largest, std::abs (outL[i] - outL[i - 1]), std::abs (outR[i] - outR[i - 1]) });
    // Blocks 19 and 24 interrupt fade-ins, 42 comes during a fade-out.
    EXPECT_EQ (resets, 5);
    EXPECT_LT (largest, 0.015f);
}

// A parameter that is not finite for one block (no control sets one, a host
// might) makes at worst that block silent: the output stays finite and within
// +-1, and the chain then sounds again.
TEST_F (OutputChainTest, ABlockOfNonFiniteParametersLeavesTheOutputBoundedAndTheChainSounding)
{
    const auto effectsOn = [] (ParamValues& p)
    {
        // The list covers all five parameters the fixture's constructor changed, so params and
        // referenceParams end up equal; with one of them left out, the level comparison would be
        // between two different settings.
        for (const char* id : { "volume", "cho1Mix", "cho2Mix", "cho1Sweep", "cho2Sweep", "cho1Feedback", "echoLAmount", "echoRAmount", "echoLRepeat", "echoRRepeat", "echoWidth" })
            p.set (id, 5.0f);
    };
    effectsOn (params);
    constexpr int block = 512, blocks = 200, poisonedBlock = 40;
    const auto bus = [] (int b)
    { return sine (b * block, block, 220.0, 10.0f); };

    Vespra::OutputChain reference;
    reference.prepare (sampleRate);
    ParamValues referenceParams;
    effectsOn (referenceParams);
    std::vector<float> expectedL (block * blocks), expectedR (block * blocks);
    for (int b = 0; b < blocks; ++b)
    {
        auto l = bus (b), r = bus (b);
        reference.process (l.data(), r.data(), expectedL.data() + b * block, expectedR.data() + b * block, block, referenceParams.read(), 120.0, 1.0f);
    }
    // The tail is the last 40 blocks, from frame 81920. The poisoned block ends at frame 20992,
    // which leaves the chain about 1.4 s to sound as usual again.
    const auto tail = (size_t) ((blocks - 40) * block);

    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    for (const char* id : { "cho1Rate", "cho1Sweep", "cho2Tone", "cho2Feedback", "cho1Mix", "volume", "echoLRepeat", "echoRAmount", "echoWidth" })
    {
        chain.prepare (sampleRate);
        outL.clear();
        outR.clear();
        const float value = params.get (id);
        for (int b = 0; b < blocks; ++b)
        {
            // The value is stored anew each block, so the NaN lasts for block 40 alone and the
            // parameter is back to normal before the next id is tried.
            params.set (id, b == poisonedBlock ? nan : value);
            runBlock (bus (b), bus (b));
        }

        for (size_t i = 0; i < outL.size(); ++i)
        {
            // A comparison with NaN is false, so this one condition catches non-finite samples as
            // well as loud ones.
            ASSERT_TRUE (std::abs (outL[i]) <= 1.0f) << id << " at " << i;
            ASSERT_TRUE (std::abs (outR[i]) <= 1.0f) << id << " at " << i;
        }
        // A cleared chorus restarts its LFO, so its beating with the tone
        // differs: the level is that of the reference within 3 dB.
        EXPECT_NEAR (rms (outL, tail), rms (expectedL, tail), 0.3 * rms (expectedL, tail)) << id;
        EXPECT_NEAR (rms (outR, tail), rms (expectedR, tail), 0.3 * rms (expectedR, tail)) << id;
    }
}
