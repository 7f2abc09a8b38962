/*
 * Checks how the host's play head is turned into a tempo, a follow flag and a quarter-note
 * position. Each table row sets up a play head and names the three results; the last test passes
 * no play head at all. The host is followed only while it plays and gives a usable position;
 * otherwise the transport runs free with its position at 0.
 */
#include "engine/clocks/Transport.h"
#include "TestPlayHead.h"

#include <gtest/gtest.h>

#include <limits>

using Vespra::Transport;
using VespraTest::TestPlayHead;

namespace
{
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

struct TransportCase
{
    const char* name;
    bool hasPosition;
    juce::AudioPlayHead::PositionInfo position;
    double tempo;
    bool follows;
    double ppq;
};

// Leaves the quarter-note position unset, which JUCE reports as an empty optional rather than as
// 0.
juce::AudioPlayHead::PositionInfo tempoOnly (double bpm)
{
    juce::AudioPlayHead::PositionInfo info;
    info.setBpm (bpm);
    info.setIsPlaying (true);
    return info;
}

juce::AudioPlayHead::PositionInfo positionOnly (double ppq)
{
    juce::AudioPlayHead::PositionInfo info;
    info.setPpqPosition (ppq);
    info.setIsPlaying (true);
    return info;
}

void PrintTo (const TransportCase& c, std::ostream* os)
{
    *os << c.name;
}

class TransportRead : public ::testing::TestWithParam<TransportCase>
{
};
} // namespace

TEST_P (TransportRead, TakesTempoAndPositionFromTheHost)
{
    const auto& c = GetParam();
    TestPlayHead playHead;
    if (c.hasPosition)
        playHead.position = c.position;

    const auto transport = Transport::read (&playHead, 120.0);
    // Exact comparison also catches a NaN that got through, since NaN equals nothing, itself
    // included.
    EXPECT_EQ (transport.tempo, c.tempo) << c.name;
    EXPECT_EQ (transport.followsHost, c.follows) << c.name;
    EXPECT_EQ (transport.ppq, c.ppq) << c.name;
}

// Finite tempos are held to 20..999. A tempo or position that isn't finite discards the whole
// reading: a NaN position beside a good tempo of 100 gives 120, the default passed in. A missing
// value costs less: without a tempo the position 2.0 is still followed, and without a position the
// tempo of 100 is kept.
INSTANTIATE_TEST_SUITE_P (
    Hosts,
    TransportRead,
    ::testing::Values (TransportCase{ "no position", false, {}, 120.0, false, 0.0 },
                       TransportCase{ "playing", true, TestPlayHead::at (90.0, 3.5), 90.0, true, 3.5 },
                       TransportCase{ "stopped: free at the host's tempo", true, TestPlayHead::at (90.0, 3.5, false), 90.0, false, 0.0 },
                       TransportCase{ "slow tempo clamped", true, TestPlayHead::at (5.0, 1.0), 20.0, true, 1.0 },
                       TransportCase{ "fast tempo clamped", true, TestPlayHead::at (5000.0, 1.0), 999.0, true, 1.0 },
                       TransportCase{ "no tempo", true, positionOnly (2.0), 120.0, true, 2.0 },
                       TransportCase{ "no quarter-note position", true, tempoOnly (100.0), 100.0, false, 0.0 },
                       TransportCase{ "NaN tempo", true, TestPlayHead::at (notANumber, 1.0), 120.0, false, 0.0 },
                       TransportCase{ "infinite tempo", true, TestPlayHead::at (infinity, 1.0), 120.0, false, 0.0 },
                       TransportCase{ "NaN position", true, TestPlayHead::at (100.0, notANumber), 120.0, false, 0.0 },
                       TransportCase{ "infinite position", true, TestPlayHead::at (100.0, -infinity), 120.0, false, 0.0 }));

TEST (Transport, WithoutAPlayHeadRunsFreeAtTheDefaultTempo)
{
    const auto transport = Transport::read (nullptr, 120.0);
    EXPECT_EQ (transport.tempo, 120.0);
    EXPECT_FALSE (transport.followsHost);
}
