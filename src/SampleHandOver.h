#pragma once

#include "engine/sampler/SampleData.h"
#include "engine/sampler/SharedPriming.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Vespra
{
/** Hands samples from the message thread to the audio thread without the audio
    thread ever locking, counting references or freeing. A replaced sample is
    retired, still referenced, and freed by tick() on the message thread once
    the audio thread has finished two more blocks, or after nine ticks when no
    audio runs; in either case only when every block that started before the
    replacement has finished, so that a stalled block never loses its sample.
    This rests on the audio thread calling sampleForBlock() once at the start
    of each block and keeping no sample from one block to the next. */
class SampleHandOver
{
public:
    /** blocksDone is the count of finished audio blocks, advanced by the audio
        thread at the end of each block; it must outlive this object. */
    explicit SampleHandOver (const std::atomic<int64_t>& blocksDone);

    /** Makes newSample (may be null) the current sample and retires the one it
        replaces, even when it is the same. Message thread, or the host's thread
        during a state restore. */
    void setSample (SampleData::Ptr newSample);

    /** The current sample (null when none). Any thread but the audio thread. */
    SampleData::Ptr currentSample() const;

    /** Makes newPriming (may be null) the Keep Length priming that notes may
        take, retiring the one it replaces like a sample. Not the audio thread. */
    void setPriming (SharedPriming::Ptr newPriming);

    /** The current priming (null when none). Any thread but the audio thread. */
    SharedPriming::Ptr currentPriming() const;

    /** The priming for the block about to run. Audio thread, after
        sampleForBlock in the same block. */
    const SharedPriming* primingForBlock() const noexcept { return audioPriming.load(); }

    /** The sample for the block about to run, which counts as started until
        blocksDone passes it. Audio thread, once at the start of each block. */
    const SampleData* sampleForBlock() noexcept
    {
        // Counted before the read: a tick that sees this block unfinished
        // keeps every sample that the read may have returned.
        blocksStarted.fetch_add (1);
        return audioSample.load();
    }

    /** Replaced samples not yet freed (for tests and diagnostics). */
    int numRetiredSamples() const;

    /** One tick of the owner's 250 ms timer: frees the retired samples that the
        audio thread can no longer be using. Message thread. */
    void tick();

private:
    using Held = juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject>;

    /** A replaced sample or priming kept alive until the audio thread can no longer use it. */
    struct Retired
    {
        Held sample;
        int64_t block = 0; // blocksDone when it was replaced
        int ticks = 0;
        int64_t lastBlockToUseIt = 0; // the blocks started by the time it was replaced
    };

    /** Publishes next in place of held (under sampleLock) and retires what held had. */
    template <typename Ptr, typename Object>
    void replace (Ptr& held, Ptr next, std::atomic<Object*>& published);

    static bool mayFree (const Retired& entry, int64_t blocks) noexcept;

    const std::atomic<int64_t>& blocksDone;
    std::atomic<int64_t> blocksStarted{ 0 };

    // sample and retired are changed by the message thread and, during a state
    // restore, by the host's thread; the audio thread only reads audioSample.
    mutable std::mutex sampleLock;
    SampleData::Ptr sample;
    std::vector<Retired> retired;
    std::atomic<SampleData*> audioSample{ nullptr };
    SharedPriming::Ptr priming;
    std::atomic<SharedPriming*> audioPriming{ nullptr };
};
} // namespace Vespra
