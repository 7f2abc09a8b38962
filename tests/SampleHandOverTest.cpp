#include "SampleHandOver.h"

#include "TrackedSample.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

namespace
{
using Vespra::SampleData;
using Vespra::SampleHandOver;

SampleData::Ptr makeSample()
{
    return new SampleData();
}

struct ReleaseCase
{
    const char* name;
    int64_t retiredAtBlock;
    std::vector<int64_t> blocksAtTicks; // blocksDone as each tick reads it
    int freedAtTick; // 1-based
};

void PrintTo (const ReleaseCase& c, std::ostream* os) { *os << c.name; }

class SampleHandOverRelease : public ::testing::TestWithParam<ReleaseCase>
{
};
} // namespace

TEST (SampleHandOver, TheAudioThreadSeesTheCurrentSample)
{
    const std::atomic<int64_t> blocksDone{ 0 };
    SampleHandOver handOver (blocksDone);
    EXPECT_EQ (handOver.sampleForBlock(), nullptr);

    const auto sample = makeSample();
    handOver.setSample (sample);
    EXPECT_EQ (handOver.sampleForBlock(), sample.get());
    EXPECT_EQ (handOver.currentSample(), sample);

    handOver.setSample (nullptr);
    EXPECT_EQ (handOver.sampleForBlock(), nullptr);
    EXPECT_EQ (handOver.numRetiredSamples(), 1);
}

TEST (SampleHandOver, APrimingIsHandedOverAndRetiredLikeASample)
{
    std::atomic<int64_t> blocksDone{ 0 };
    SampleHandOver handOver (blocksDone);
    const Vespra::SharedPriming::Ptr first (new Vespra::SharedPriming());
    handOver.setPriming (first);
    handOver.sampleForBlock();
    EXPECT_EQ (handOver.primingForBlock(), first.get());
    EXPECT_EQ (handOver.currentPriming(), first);

    handOver.setPriming (new Vespra::SharedPriming());
    EXPECT_NE (handOver.primingForBlock(), first.get());
    EXPECT_EQ (handOver.numRetiredSamples(), 1);
    EXPECT_EQ (first->getReferenceCount(), 2); // here and on the retired list
    handOver.tick();
    EXPECT_EQ (handOver.numRetiredSamples(), 1); // the block that read it has not finished
    blocksDone = 2;
    handOver.tick();
    EXPECT_EQ (handOver.numRetiredSamples(), 0);
    EXPECT_EQ (first->getReferenceCount(), 1);
}

// A retired sample is freed at the first tick that reads blocksDone at least
// two past its replacement, or at the ninth tick, whichever comes first.
TEST_P (SampleHandOverRelease, FreesAtTheFirstTickThatMayFree)
{
    const auto& c = GetParam();
    std::atomic<int64_t> blocksDone{ c.retiredAtBlock };
    SampleHandOver handOver (blocksDone);
    const auto sample = makeSample();
    handOver.setSample (sample);
    handOver.setSample (nullptr);

    for (int tick = 1; tick <= (int) c.blocksAtTicks.size(); ++tick)
    {
        blocksDone = c.blocksAtTicks[(size_t) tick - 1];
        handOver.tick();
        EXPECT_EQ (handOver.numRetiredSamples(), tick < c.freedAtTick ? 1 : 0) << "tick " << tick;
    }
    EXPECT_EQ (sample->getReferenceCount(), 1);
}

INSTANTIATE_TEST_SUITE_P (Boundaries,
                          SampleHandOverRelease,
                          ::testing::Values (ReleaseCase{ "twoBlocksLater", 5, { 6, 6, 7 }, 3 },
                                             ReleaseCase{ "manyBlocksAtOnce", 5, { 40 }, 1 },
                                             ReleaseCase{ "noAudio", 5, { 5, 5, 5, 5, 5, 5, 5, 5, 5 }, 9 },
                                             ReleaseCase{ "slowAudio", 5, { 5, 5, 5, 5, 5, 5, 5, 6, 6 }, 9 }));

// A block that picked up a sample and then stalls (a debugger, a swapped-out
// host) keeps it past the ninth tick, and it is freed at the first tick after
// that block has finished.
TEST (SampleHandOver, NeverFreesASampleThatAStalledBlockStillUses)
{
    std::atomic<int64_t> blocksDone{ 0 };
    SampleHandOver handOver (blocksDone);
    std::atomic<bool> freed{ false };
    handOver.setSample (new VespraTest::TrackedSample (freed));

    std::promise<void> pickedUp, resume;
    std::thread audio ([&]
                       {
        const auto* sample = handOver.sampleForBlock();
        pickedUp.set_value();
        resume.get_future().wait();
        // Still reading the sample it picked up; freed memory here is the fault.
        EXPECT_FALSE (freed.load());
        EXPECT_EQ (sample->buffer.getNumChannels(), 0);
        blocksDone.fetch_add (1); });

    pickedUp.get_future().wait();
    handOver.setSample (nullptr);
    for (int tick = 1; tick <= 20; ++tick)
    {
        handOver.tick();
        EXPECT_EQ (handOver.numRetiredSamples(), 1) << "tick " << tick;
    }
    EXPECT_FALSE (freed.load());

    resume.set_value();
    audio.join();
    handOver.tick();
    EXPECT_EQ (handOver.numRetiredSamples(), 0);
    EXPECT_TRUE (freed.load());
}
