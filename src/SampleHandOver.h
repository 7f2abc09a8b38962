#pragma once

#include "engine/sampler/SampleData.h"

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
    audio runs. This rests on the audio thread reading sampleForBlock() once at
    the start of each block and keeping no sample from one block to the next. */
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

    /** The sample for the block about to run. Audio thread. */
    const SampleData* sampleForBlock() const noexcept { return audioSample.load(); }

    /** Replaced samples not yet freed (for tests and diagnostics). */
    int numRetiredSamples() const;

    /** One tick of the owner's 250 ms timer: frees the retired samples that the
        audio thread can no longer be using. Message thread. */
    void tick();

private:
    /** A replaced sample kept alive until the audio thread can no longer use it. */
    struct Retired
    {
        SampleData::Ptr sample;
        int64_t block = 0; // blocksDone when it was replaced
        int ticks = 0;
    };

    const std::atomic<int64_t>& blocksDone;

    // sample and retired are changed by the message thread and, during a state
    // restore, by the host's thread; the audio thread only reads audioSample.
    mutable std::mutex sampleLock;
    SampleData::Ptr sample;
    std::vector<Retired> retired;
    std::atomic<SampleData*> audioSample{ nullptr };
};
} // namespace Vespra
