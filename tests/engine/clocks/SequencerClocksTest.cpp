/*
 * Checks when the sequencer clocks pulse, both running free at a tempo and following a host's
 * position. The tests drive the clocks one 32-frame slice at a time and learn of a pulse from the
 * engine's step counters. Running free, a phase builds up from slice to slice; following the host,
 * a pulse index is worked out from the position and compared with the last one. This state carries
 * over between slices, so the order of the slices within a test matters.
 */
#include "engine/clocks/SequencerClocks.h"
#include "RenderHelpers.h"

#include <gtest/gtest.h>

#include <vector>

using Vespra::SequencerClocks;
using Vespra::Transport;

namespace
{
constexpr int slice = 32;
constexpr int sixteenths = 7; // Clock Div "16"
constexpr int quarters = 3; // Clock Div "4"

/** A playing host at this quarter-note position, 120 bpm. */
Transport hostAt (double ppq)
{
    Transport transport;
    transport.followsHost = true;
    transport.ppq = ppq;
    return transport;
}

struct ClockRig
{
    explicit ClockRig (double rate = 44100.0)
        : sampleRate (rate) { engine.prepare (rate); }

    /** Runs one slice of the first clock; true when it pulsed. */
    bool runSlice (const Transport& transport, int start, int division, int length = slice)
    {
        // A pulse shows as a change of step. One pulse moves the step by one, and it would take
        // eight within a slice to bring back the same value.
        const int before = engine.steps[0];
        clocks.run (engine, settings, transport, { division, division, division }, start, length, sampleRate);
        return engine.steps[0] != before;
    }

    /** Slice indices at which the first clock pulsed over a free-running stretch. */
    std::vector<int> freePulses (double tempo, int division, int numSlices)
    {
        Transport transport;
        transport.tempo = tempo;
        std::vector<int> pulses;
        for (int i = 0; i < numSlices; ++i)
            if (runSlice (transport, 0, division))
                pulses.push_back (i);
        return pulses;
    }

    double sampleRate;
    Vespra::Settings settings = VespraTest::quietSettings();
    Vespra::Engine engine;
    SequencerClocks clocks;
};
} // namespace

TEST (SequencerClocks, PulsesPerBarFollowTheDivisionTable)
{
    const int expected[]{ 1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 64 };
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ (Vespra::pulsesPerBar (i), expected[i]);
    EXPECT_EQ (Vespra::pulsesPerBar (-3), 1);
    EXPECT_EQ (Vespra::pulsesPerBar (11), 64);
}

TEST (SequencerClocks, FreeRunningSixteenthsAt120AverageOnePulsePerEighthOfASecond)
{
    ClockRig rig;
    const int numSlices = (int) (10.0 * 44100.0 / slice);
    const auto pulses = rig.freePulses (120.0, sixteenths, numSlices);

    EXPECT_NEAR ((double) pulses.size(), 80.0, 1.0);
    const double period = 0.125 * 44100.0 / slice; // 172.27 slices
    for (size_t i = 1; i < pulses.size(); ++i)
    {
        // A phase reset to 0 at each pulse would make every gap 173; carrying the remainder over
        // mixes 172 and 173, so the average stays at 172.27.
        const int gap = pulses[i] - pulses[i - 1];
        EXPECT_TRUE (gap == 172 || gap == 173) << gap;
    }
    const double average = (pulses.back() - pulses.front()) / (double) (pulses.size() - 1);
    EXPECT_NEAR (average, period, 0.05);
}

TEST (SequencerClocks, FreeRunningFollowsTheTempo)
{
    for (const double tempo : { 20.0, 60.0, 999.0 })
    {
        ClockRig rig;
        const int numSlices = (int) (4.0 * 44100.0 / slice);
        const double expected = 4.0 * tempo / 60.0; // quarter-note pulses over 4 s
        EXPECT_NEAR ((double) rig.freePulses (tempo, quarters, numSlices).size(), expected, 1.0) << tempo;
    }
}

TEST (SequencerClocks, PulsesAtMostOncePerSlice)
{
    ClockRig rig (8000.0); // 64 per bar at 999 bpm: a pulse every 30 frames
    const auto pulses = rig.freePulses (999.0, 10, 100);
    EXPECT_EQ (pulses.size(), 100u);
}

TEST (SequencerClocks, FollowingTheHostPulsesInTheFirstSliceAtOrAfterEachQuarter)
{
    ClockRig rig;
    auto transport = hostAt (0.0);

    std::vector<int> pulses;
    const int numSlices = 1400;
    // The host position stays that of the block's start, and the slice's offset supplies the time
    // since. Slice 0 pulses because no index has been seen yet.
    for (int i = 0; i < numSlices; ++i)
        if (rig.runSlice (transport, i * slice, quarters))
            pulses.push_back (i);

    // A quarter at 120 bpm is 22050 frames: slices 0, 690 (22080), 1379 (44128).
    EXPECT_EQ (pulses, (std::vector<int>{ 0, 690, 1379 }));
    EXPECT_EQ (rig.clocks.clockPhase[0], 0.0);
}

TEST (SequencerClocks, AHostPositionAHairBelowAPulseCountsAsThatPulse)
{
    ClockRig rig;
    // A plain floor would give index 0 here and put the pulse off to a later slice.
    auto transport = hostAt (1.0 - 1.0e-12);
    rig.runSlice (transport, 0, quarters);
    EXPECT_EQ (rig.clocks.lastPulse[0], 1);
}

TEST (SequencerClocks, AHostLoopBackwardsPulsesAgain)
{
    ClockRig rig;
    auto transport = hostAt (7.2);
    EXPECT_TRUE (rig.runSlice (transport, 0, quarters));
    EXPECT_FALSE (rig.runSlice (transport, 0, quarters));
    // Index 4 is lower than 7 but still pulses: a changed index is what counts, not a larger one.
    transport.ppq = 4.1;
    EXPECT_TRUE (rig.runSlice (transport, 0, quarters));
    EXPECT_EQ (rig.clocks.lastPulse[0], 4);
}

TEST (SequencerClocks, AHostPositionFarOutStaysInRange)
{
    ClockRig rig;
    // Converting a double this large to an integer type that can't hold it is undefined in C++, so
    // the position has to be bounded first.
    auto transport = hostAt (1.0e300);
    EXPECT_TRUE (rig.runSlice (transport, 0, quarters));
    EXPECT_GT (rig.clocks.lastPulse[0], 0);
}

TEST (SequencerClocks, StartingAndStoppingTheHostSwitchesModeCleanly)
{
    ClockRig rig;
    const auto host = hostAt (0.5);
    const Transport free;
    // This free slice leaves 32 frames of phase behind. The host slice must clear them, or the
    // first pulse after the stop would come at slice 688 instead of 689.
    rig.runSlice (free, 0, quarters);
    EXPECT_EQ (rig.clocks.lastPulse[0], -1);
    EXPECT_TRUE (rig.runSlice (host, 0, quarters)); // index 0 after none: at once

    // Stopped again: a whole pulse period (0.5 s) before the first free pulse.
    const auto pulses = rig.freePulses (120.0, quarters, 1000);
    ASSERT_FALSE (pulses.empty());
    EXPECT_EQ (pulses.front(), 689); // 690 slices reach 22080 >= 22050 frames
}

TEST (SequencerClocks, EachSequencerReadsItsOwnDivision)
{
    ClockRig rig;
    Transport transport;
    int pulses[3]{};
    // 1378 slices are 44096 frames, four short of a second, so the pulses due at 44100 don't
    // count: one quarter instead of two, seven sixteenths instead of eight.
    for (int i = 0; i < 1378; ++i) // one second
    {
        const int before[3]{ rig.engine.steps[0], rig.engine.steps[1], rig.engine.steps[2] };
        rig.clocks.run (rig.engine, rig.settings, transport, { 0, 3, 7 }, 0, slice, 44100.0);
        for (int s = 0; s < 3; ++s)
            pulses[s] += rig.engine.steps[s] != before[s] ? 1 : 0;
    }
    EXPECT_EQ (pulses[0], 0); // a bar lasts 2 s
    EXPECT_EQ (pulses[1], 1); // 0.5 s: at 0.5 s; the second lands a hair beyond
    EXPECT_EQ (pulses[2], 7); // 0.125 s
}
