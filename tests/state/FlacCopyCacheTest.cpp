#include "state/FlacCopyCache.h"

#include "StateBlocks.h"
#include "state/StateBlock.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using Vespra::FlacCopyCache;
using Vespra::SampleData;

/** A sample that reports its own destruction. */
struct TrackedSample : SampleData
{
    explicit TrackedSample (bool& freedFlag)
        : freed (freedFlag) {}
    ~TrackedSample() override { freed = true; }
    bool& freed;
};

SampleData::Ptr trackedSine (bool& freed)
{
    SampleData::Ptr sample (new TrackedSample (freed));
    sample->buffer.makeCopyOf (VespraTest::sineSample (4800)->buffer);
    sample->sampleRate = 48000.0;
    return sample;
}
} // namespace

TEST (FlacCopyCache, EncodesASampleOnceAndHandsOutTheSameText)
{
    FlacCopyCache cache;
    const auto sample = VespraTest::sineSample (4800);

    const auto first = cache.textFor (sample);
    const auto second = cache.textFor (sample);
    ASSERT_TRUE (first.isNotEmpty());
    EXPECT_EQ (first.getCharPointer().getAddress(), second.getCharPointer().getAddress()) << "the copy is shared, not encoded again";

    // What it holds is the sample as FLAC.
    juce::MemoryBlock flac;
    ASSERT_TRUE (Vespra::StateBlock::decodeBase64 (first, flac));
    EXPECT_EQ (std::string (static_cast<const char*> (flac.getData()), 4), "fLaC");
}

TEST (FlacCopyCache, KeepsSamplesApartByIdentityNotContent)
{
    FlacCopyCache cache;
    const auto one = VespraTest::sineSample (4800);
    const auto other = VespraTest::sineSample (4800);

    const auto textOfOne = cache.textFor (one);
    const auto textOfOther = cache.textFor (other);
    EXPECT_EQ (textOfOne, textOfOther);
    EXPECT_NE (textOfOne.getCharPointer().getAddress(), textOfOther.getCharPointer().getAddress());
}

TEST (FlacCopyCache, LetsGoOfASampleNobodyElseHolds)
{
    FlacCopyCache cache;
    bool freed = false;
    auto sample = trackedSine (freed);
    ASSERT_TRUE (cache.textFor (sample).isNotEmpty());

    sample = nullptr;
    EXPECT_FALSE (freed) << "the cache still holds it";

    const auto unrelated = VespraTest::sineSample (100);
    cache.textFor (unrelated);
    EXPECT_TRUE (freed) << "dropped at the next request";
}

TEST (FlacCopyCache, GivesNoTextWhenTheEncoderRefusesTheSample)
{
    FlacCopyCache cache;
    const auto nineChannels = VespraTest::sineSample (480, 48000.0, 9);
    EXPECT_TRUE (cache.textFor (nineChannels).isEmpty());
    EXPECT_TRUE (cache.textFor (nineChannels).isEmpty());
    EXPECT_TRUE (cache.textFor (nullptr).isEmpty());
}

TEST (FlacCopyCache, ThreadsAskingForTheSameSampleGetTheSameCopy)
{
    FlacCopyCache cache;
    const auto sample = VespraTest::sineSample (48000);
    juce::String texts[4];

    std::vector<std::thread> threads;
    for (auto& text : texts)
        threads.emplace_back ([&cache, &sample, &text]
                              { text = cache.textFor (sample); });
    for (auto& thread : threads)
        thread.join();

    for (const auto& text : texts)
        EXPECT_EQ (text, texts[0]);
    EXPECT_TRUE (texts[0].isNotEmpty());
}
