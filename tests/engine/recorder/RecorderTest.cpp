/*
 * Checks how a take moves through Idle, Armed, Recording and Done, and which blocks end up in its
 * buffer. The controlling side starts, stops or cancels, while capture does the writing and
 * carries a running take to its end, so a stop needs another block of the take's own source. The
 * tests read the shared atomics and the buffer directly, and several put the state back to Idle by
 * hand between cases. The last test lets both sides race on two threads.
 */
#include "engine/recorder/Recorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
using Vespra::Recorder;

/** A recorder of a small capacity: 60 seconds at 100 Hz hold 6000 frames. */
struct SmallRecorder : ::testing::Test
{
    static constexpr int capacity = 6000;

    SmallRecorder() { recorder.prepare (100.0); }

    /** Captures a stereo block holding one value on the left and its negative on the right. */
    void feed (Recorder::Source source, float value, int numFrames)
    {
        const std::vector<float> left ((size_t) numFrames, value);
        const std::vector<float> right ((size_t) numFrames, -value);
        recorder.capture (source, left.data(), right.data(), numFrames);
    }

    int state() const { return recorder.state.load(); }
    int written() const { return recorder.written.load(); }

    Recorder recorder;
};
} // namespace

TEST_F (SmallRecorder, PrepareSizesTheBufferForSixtySecondsAndDropsTheTake)
{
    ASSERT_EQ (recorder.capacity(), capacity);
    ASSERT_TRUE (recorder.start (Recorder::Input, false));
    feed (Recorder::Input, 0.5f, 10);

    // The new size is 60 s x 44100 Hz = 2646000 frames; the source chosen for the dropped take
    // stays.
    recorder.prepare (44100.0);
    EXPECT_EQ (recorder.capacity(), 2646000);
    EXPECT_EQ (recorder.buffer.getNumChannels(), 2);
    EXPECT_EQ (state(), Recorder::Idle);
    EXPECT_EQ (written(), 0);
    EXPECT_EQ (recorder.source.load(), Recorder::Input);
}

TEST_F (SmallRecorder, TakesEitherSourceAndIgnoresTheOther)
{
    for (const auto source : { Recorder::Input, Recorder::Resample })
    {
        const auto other = source == Recorder::Input ? Recorder::Resample : Recorder::Input;
        ASSERT_TRUE (recorder.start (source, false));

        feed (other, 0.9f, 50);
        EXPECT_EQ (written(), 0);
        EXPECT_EQ (state(), Recorder::Recording);

        feed (source, 0.25f, 40);
        EXPECT_EQ (written(), 40);
        EXPECT_FLOAT_EQ (recorder.buffer.getSample (0, 39), 0.25f);
        EXPECT_FLOAT_EQ (recorder.buffer.getSample (1, 39), -0.25f);

        recorder.requestStop();
        feed (other, 0.9f, 50);
        EXPECT_EQ (state(), Recorder::Recording) << "the other source never ends the take";
        // Setting Idle by hand leaves the stop request raised, so the second pass also needs start
        // to clear it: a stale one would end that take at its first block.
        recorder.state.exchange (Recorder::Idle);
    }
}

TEST_F (SmallRecorder, WithoutWaitingSilenceStartsTheTake)
{
    ASSERT_TRUE (recorder.start (Recorder::Resample, false));
    feed (Recorder::Resample, 0.0f, 64);
    EXPECT_EQ (written(), 64);
    EXPECT_EQ (state(), Recorder::Recording);
}

TEST_F (SmallRecorder, AnArmedTakeStartsWithTheFirstBlockReachingMinus50dB)
{
    struct Case
    {
        float peak;
        bool starts;
    };
    // -50 dB is 10^(-50 / 20) = 0.0031623. The level itself starts the take, the next float below
    // does not, and the sign is ignored.
    const float threshold = 0.0031622776f;
    const Case cases[] = { { threshold, true },
                           { std::nextafter (threshold, 0.0f), false },
                           { -threshold, true },
                           { 0.0f, false } };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (recorder.start (Recorder::Input, true));

        // The peak sits on one frame of the right channel only.
        std::vector<float> left (32, 0.0f), right (32, 0.0f);
        // One frame in the middle of the right channel means the peak search has to cover both
        // channels and the whole block.
        right[17] = c.peak;
        recorder.capture (Recorder::Input, left.data(), right.data(), 32);

        EXPECT_EQ (state(), c.starts ? Recorder::Recording : Recorder::Armed) << c.peak;
        EXPECT_EQ (written(), c.starts ? 32 : 0) << "the starting block is the take's first";
        recorder.state.exchange (Recorder::Idle);
    }
}

TEST_F (SmallRecorder, AStopRequestEndsTheTakeAfterOneMoreBlock)
{
    ASSERT_TRUE (recorder.start (Recorder::Input, false));
    feed (Recorder::Input, 0.5f, 100);
    recorder.requestStop();
    EXPECT_EQ (state(), Recorder::Recording);

    // capture still writes this block when it acts on the stop, so the take holds 100 + 100
    // frames, and the request is cleared along with it.
    feed (Recorder::Input, 0.5f, 100);
    EXPECT_EQ (state(), Recorder::Done);
    EXPECT_EQ (written(), 200);
    EXPECT_FALSE (recorder.stopRequest.load());
}

TEST_F (SmallRecorder, EndsWhenABlockOverflowsOrFillsTheBufferExactly)
{
    struct Case
    {
        int lastBlock;
        int expectedWritten;
    };
    // The first block leaves 100 frames free. A block of 100 fills them and ends the take, one of
    // 101 loses its last frame, and one of 99 stops at 5999 with the take still running.
    const int before = capacity - 100;
    const Case cases[] = { { 100, capacity }, { 101, capacity }, { 99, capacity - 1 } };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (recorder.start (Recorder::Resample, false));
        feed (Recorder::Resample, 0.1f, before);
        feed (Recorder::Resample, 0.7f, c.lastBlock);

        EXPECT_EQ (written(), c.expectedWritten) << c.lastBlock;
        EXPECT_EQ (state(), c.lastBlock >= 100 ? Recorder::Done : Recorder::Recording) << c.lastBlock;
        EXPECT_FLOAT_EQ (recorder.buffer.getSample (0, c.expectedWritten - 1), 0.7f);
        recorder.state.exchange (Recorder::Idle);
    }
}

TEST_F (SmallRecorder, StartsOnlyFromIdleOrDoneAndCancelsOnlyWhileWaiting)
{
    ASSERT_TRUE (recorder.start (Recorder::Input, true));
    EXPECT_FALSE (recorder.start (Recorder::Resample, false)) << "an armed take is not replaced";
    EXPECT_EQ (recorder.source.load(), Recorder::Input);

    EXPECT_TRUE (recorder.cancel());
    EXPECT_EQ (state(), Recorder::Idle);

    ASSERT_TRUE (recorder.start (Recorder::Input, true));
    // A peak of 0.5 is above the threshold, so this block turns the armed take into a recording,
    // which cancel then refuses.
    feed (Recorder::Input, 0.5f, 10);
    EXPECT_FALSE (recorder.cancel()) << "a started take is stopped, not cancelled";
    EXPECT_EQ (state(), Recorder::Recording);

    recorder.requestStop();
    feed (Recorder::Input, 0.5f, 10);
    ASSERT_EQ (state(), Recorder::Done);
    EXPECT_TRUE (recorder.start (Recorder::Resample, false)) << "an uncollected take is dropped";
    EXPECT_EQ (written(), 0);
}

TEST_F (SmallRecorder, AnUnpreparedRecorderEndsATakeWithNothingWritten)
{
    Recorder unprepared;
    ASSERT_TRUE (unprepared.start (Recorder::Input, false));
    const std::vector<float> block (16, 0.5f);
    // There is no room for even one frame, so the take ends at its first block instead of staying
    // in Recording.
    unprepared.capture (Recorder::Input, block.data(), block.data(), 16);
    EXPECT_EQ (unprepared.state.load(), Recorder::Done);
    EXPECT_EQ (unprepared.written.load(), 0);
}

// The editor starts and cancels takes while the audio thread captures both
// sources, as processBlock does: Input blocks hold +0.5, Resample blocks -0.5.
// A take must never hold a block of the other source (the state is read before
// the source), and a cancel that reports success must never be overtaken by
// the take starting (Armed -> Recording and Armed -> Idle are both
// compare-and-swaps).
TEST (RecorderRace, TakesNeverMixSourcesAndCancelsAreNeverLost)
{
    Recorder recorder;
    recorder.prepare (100.0);

    constexpr int blockSize = 8;
    // Each source has its own constant, so a single frame tells where it came from.
    const std::vector<float> inputBlock (blockSize, 0.5f), resampleBlock (blockSize, -0.5f);
    std::atomic<bool> running{ true };
    std::atomic<int64_t> blocks{ 0 };

    std::thread audio ([&]
                       {
        while (running.load())
        {
            // Both sources come in each pass, so a take can end whichever source it chose; the
            // count goes up only after the pair.
            recorder.capture (Recorder::Input, inputBlock.data(), inputBlock.data(), blockSize);
            recorder.capture (Recorder::Resample, resampleBlock.data(), resampleBlock.data(), blockSize);
            blocks.fetch_add (1);
        } });

    const auto waitForBlocks = [&] (int count)
    {
        // A pass may already be under way when the count is read, so the first rise can belong to
        // it; with a count of 2, at least one whole pass starts afterwards.
        const auto target = blocks.load() + count;
        while (blocks.load() < target)
            std::this_thread::yield();
    };

    int mixedTakes = 0, lostCancels = 0, takes = 0;
    juce::Random random (26);

    for (int round = 0; round < 40000; ++round)
    {
        const auto source = random.nextBool() ? Recorder::Input : Recorder::Resample;
        ASSERT_TRUE (recorder.start (source, random.nextBool()));

        // cancel is tried in about half the rounds and succeeds only while the take is still
        // armed; otherwise the round goes on to the stop below.
        if (random.nextBool() && recorder.cancel())
        {
            // Two further blocks of both sources: the take must stay cancelled.
            waitForBlocks (2);
            lostCancels += recorder.state.load() != Recorder::Idle ? 1 : 0;
            recorder.state.exchange (Recorder::Idle);
            continue;
        }

        recorder.requestStop();
        // The blocks' peak of 0.5 starts an armed take without help, and the stop then ends it.
        // Waiting for Done also means the frames read below are no longer being written.
        while (recorder.state.load() != Recorder::Done)
            std::this_thread::yield();

        const float expected = source == Recorder::Input ? 0.5f : -0.5f;
        const int written = recorder.written.load();
        for (int i = 0; i < written; ++i)
        {
            if (recorder.buffer.getSample (0, i) != expected)
            {
                ++mixedTakes;
                break;
            }
        }
        ++takes;
        recorder.state.exchange (Recorder::Idle);
    }

    // The flag has to fall before the join, or the audio loop would not end.
    running.store (false);
    audio.join();

    EXPECT_EQ (mixedTakes, 0) << "of " << takes << " takes";
    EXPECT_EQ (lostCancels, 0);
}
