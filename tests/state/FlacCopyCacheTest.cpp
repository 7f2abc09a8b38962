/*
 * Checks a cache that turns the current sample into base64 FLAC text once and hands the same text
 * out again. setCurrentSample() names the sample whose text is kept, and textFor() encodes on
 * demand; other samples are encoded on each request and not kept. Addresses of the returned
 * strings tell a shared copy from a fresh one, and samples that flag their own deletion show when
 * the cache has let go.
 */
#include "state/FlacCopyCache.h"

#include "StateBlocks.h"
#include "TrackedSample.h"
#include "state/StateBlock.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using Vespra::FlacCopyCache;
using Vespra::SampleData;

// Copies the sine's audio into a sample that sets the flag when it is deleted. The flag must
// outlive every reference to that sample.
SampleData::Ptr trackedSine (std::atomic<bool>& freed)
{
    SampleData::Ptr sample (new VespraTest::TrackedSample (freed));
    sample->buffer.makeCopyOf (VespraTest::sineSample (4800)->buffer);
    sample->sampleRate = 48000.0;
    return sample;
}
} // namespace

TEST (FlacCopyCache, EncodesTheCurrentSampleOnceAndHandsOutTheSameText)
{
    FlacCopyCache cache;
    const auto sample = VespraTest::sineSample (4800);
    cache.setCurrentSample (sample);

    const auto first = cache.textFor (sample);
    const auto second = cache.textFor (sample);
    ASSERT_TRUE (first.isNotEmpty());
    // Copies of a juce::String share one reference-counted text, so equal addresses mean that the
    // same text was handed out twice.
    EXPECT_EQ (first.getCharPointer().getAddress(), second.getCharPointer().getAddress()) << "the copy is shared, not encoded again";

    // What it holds is the sample as FLAC.
    juce::MemoryBlock flac;
    ASSERT_TRUE (Vespra::StateBlock::decodeBase64 (first, flac));
    // A FLAC stream starts with these four characters.
    EXPECT_EQ (std::string (static_cast<const char*> (flac.getData()), 4), "fLaC");
}

TEST (FlacCopyCache, KeepsSamplesApartByIdentityNotContent)
{
    FlacCopyCache cache;
    const auto current = VespraTest::sineSample (4800);
    const auto twin = VespraTest::sineSample (4800);
    cache.setCurrentSample (current);

    const auto textOfCurrent = cache.textFor (current);
    const auto textOfTwin = cache.textFor (twin);
    // Equal audio gives equal text, but the addresses differ, because the twin is another object
    // and must not receive the current sample's copy.
    EXPECT_EQ (textOfCurrent, textOfTwin);
    EXPECT_NE (textOfCurrent.getCharPointer().getAddress(), textOfTwin.getCharPointer().getAddress());
}

TEST (FlacCopyCache, KeepsNothingOfASampleThatIsNotCurrent)
{
    FlacCopyCache cache;
    cache.setCurrentSample (VespraTest::sineSample (100));
    std::atomic<bool> freed{ false };
    auto other = trackedSine (freed);

    const auto first = cache.textFor (other);
    const auto second = cache.textFor (other);
    EXPECT_EQ (first, second);
    EXPECT_NE (first.getCharPointer().getAddress(), second.getCharPointer().getAddress()) << "encoded afresh each time";

    // Drops the test's last reference. Had the cache kept one while encoding, the sample would
    // still be alive on the next line.
    other = nullptr;
    EXPECT_TRUE (freed);
}

// However often it was saved, a sample is freed when its owner lets go of it,
// along with its copy.
TEST (FlacCopyCache, LetsGoOfASampleAsSoonAsItIsReplaced)
{
    for (const bool replacedByAnother : { false, true })
    {
        FlacCopyCache cache;
        std::atomic<bool> freed{ false };
        auto sample = trackedSine (freed);
        cache.setCurrentSample (sample);
        ASSERT_TRUE (cache.textFor (sample).isNotEmpty());
        ASSERT_TRUE (cache.textFor (sample).isNotEmpty());

        // The local reference still holds the sample here, so the flag can be set only after the
        // next line and only if the cache has released its own.
        cache.setCurrentSample (replacedByAnother ? VespraTest::sineSample (100) : nullptr);
        sample = nullptr;
        EXPECT_TRUE (freed) << (replacedByAnother ? "replaced by another sample" : "removed");
    }
}

TEST (FlacCopyCache, ReleasesTheCurrentSampleWithItself)
{
    // Declared outside the block because the sample's destructor writes to it when the cache and
    // the local reference go.
    std::atomic<bool> freed{ false };
    {
        FlacCopyCache cache;
        auto sample = trackedSine (freed);
        cache.setCurrentSample (sample);
        cache.textFor (sample);
    }
    EXPECT_TRUE (freed);
}

TEST (FlacCopyCache, GivesNoTextWhenTheEncoderRefusesTheSample)
{
    FlacCopyCache cache;
    // FLAC allows at most eight channels, so nine make the encoder refuse. The repeated call shows
    // that a failure gives an empty text again, and a null sample gives the same.
    const auto nineChannels = VespraTest::sineSample (480, 48000.0, 9);
    cache.setCurrentSample (nineChannels);
    EXPECT_TRUE (cache.textFor (nineChannels).isEmpty());
    EXPECT_TRUE (cache.textFor (nineChannels).isEmpty());
    EXPECT_TRUE (cache.textFor (nullptr).isEmpty());
}

TEST (FlacCopyCache, ThreadsAskingForTheSameSampleGetTheSameCopy)
{
    FlacCopyCache cache;
    const auto sample = VespraTest::sineSample (48000);
    cache.setCurrentSample (sample);
    juce::String texts[4];

    std::vector<std::thread> threads;
    // Each thread writes to its own string, so the cache and the sample are what they share.
    for (auto& text : texts)
        threads.emplace_back ([&cache, &sample, &text]
                              { text = cache.textFor (sample); });
    // The texts may be read only after joining, which also orders the threads' writes before the
    // checks.
    for (auto& thread : threads)
        thread.join();

    for (const auto& text : texts)
        EXPECT_EQ (text, texts[0]);
    EXPECT_TRUE (texts[0].isNotEmpty());
}
