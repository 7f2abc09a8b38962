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

    if (sample != nullptr)
        retired.push_back ({ sample, blocksDone.load(), 0 });

    // The reference is taken before the pointer is published, so the audio
    // thread never sees a sample that nothing holds.
    sample = std::move (newSample);
    audioSample.exchange (sample.get());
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
        { return blocks < r.block + blocksInUse && r.ticks <= maxTicksInUse; };
        const auto firstFree = std::stable_partition (retired.begin(), retired.end(), stillInUse);
        std::move (firstFree, retired.end(), std::back_inserter (released));
        retired.erase (firstFree, retired.end());
    }
    // released goes out of scope here, outside the lock: the last references are
    // dropped and the samples freed on this thread.
}
} // namespace Vespra
