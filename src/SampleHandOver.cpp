#include "SampleHandOver.h"

#include <algorithm>
#include <iterator>

namespace Vespra
{
namespace
{
    constexpr int64_t blocksInUse = 2;
    constexpr int maxTicksInUse = 8;
} // namespace

SampleHandOver::SampleHandOver (const std::atomic<int64_t>& blocksDoneToRead)
    : blocksDone (blocksDoneToRead)
{
}

void SampleHandOver::setSample (SampleData::Ptr newSample)
{
    const std::lock_guard<std::mutex> lock (sampleLock);
    replace (sample, std::move (newSample), audioSample);
}

void SampleHandOver::setPriming (SharedPriming::Ptr newPriming)
{
    const std::lock_guard<std::mutex> lock (sampleLock);
    replace (priming, std::move (newPriming), audioPriming);
}

template <typename Ptr, typename Object>
void SampleHandOver::replace (Ptr& held, Ptr next, std::atomic<Object*>& published)
{
    const bool replacing = held != nullptr;
    if (replacing)
        retired.push_back ({ Held (held.get()), blocksDone.load(), 0 });

    // The reference is taken before the pointer is published, so the audio
    // thread never sees an object that nothing holds.
    held = std::move (next);
    published.exchange (held.get());

    // Read after the exchange: any block that picked up the replaced object
    // has been counted by now.
    if (replacing)
        retired.back().lastBlockToUseIt = blocksStarted.load();
}

SharedPriming::Ptr SampleHandOver::currentPriming() const
{
    const std::lock_guard<std::mutex> lock (sampleLock);
    return priming;
}

SampleData::Ptr SampleHandOver::currentSample() const
{
    const std::lock_guard<std::mutex> lock (sampleLock);
    return sample;
}

int SampleHandOver::numRetiredSamples() const
{
    const std::lock_guard<std::mutex> lock (sampleLock);
    return (int) retired.size();
}

void SampleHandOver::tick()
{
    const auto blocks = blocksDone.load();
    std::vector<Retired> released;

    {
        const std::lock_guard<std::mutex> lock (sampleLock);
        for (auto& entry : retired)
            ++entry.ticks;

        // Entries the audio thread may still be reading stay, in their order.
        const auto stillInUse = [blocks] (const Retired& r)
        { return !mayFree (r, blocks); };
        const auto firstFree = std::stable_partition (retired.begin(), retired.end(), stillInUse);
        std::move (firstFree, retired.end(), std::back_inserter (released));
        retired.erase (firstFree, retired.end());
    }
    // released goes out of scope here, outside the lock: the last references are
    // dropped and the samples freed on this thread.
}

bool SampleHandOver::mayFree (const Retired& entry, int64_t blocks) noexcept
{
    // The ticks alone stand for "no audio runs", which a block stalled since
    // before the replacement (a debugger, a swapped-out host) contradicts.
    const bool due = blocks >= entry.block + blocksInUse || entry.ticks > maxTicksInUse;
    const bool noBlockMayUseIt = blocks >= entry.lastBlockToUseIt;
    return due && noBlockMayUseIt;
}
} // namespace Vespra
