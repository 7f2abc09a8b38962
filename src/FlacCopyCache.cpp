#include "FlacCopyCache.h"

#include <algorithm>

namespace Vespra
{
juce::String FlacCopyCache::textFor (const SampleData::Ptr& sample)
{
    if (sample == nullptr)
        return {};

    auto text = lookUp (sample);
    if (text.isEmpty())
    {
        text = encode (*sample);
        if (text.isNotEmpty())
            store (sample, text);
    }
    return text;
}

FlacCopyCache& FlacCopyCache::shared()
{
    static FlacCopyCache cache;
    return cache;
}

juce::String FlacCopyCache::encode (const SampleData& sample)
{
    juce::MemoryBlock flac;
    juce::FlacAudioFormat format;

    // write() destroys the stream before it returns, which trims the block to what was written.
    if (!SampleFiles::write (sample, format, std::make_unique<juce::MemoryOutputStream> (flac, false))
        || flac.isEmpty())
        return {};

    return flac.toBase64Encoding();
}

juce::String FlacCopyCache::lookUp (const SampleData::Ptr& sample)
{
    std::vector<Entry> unused;
    juce::String text;
    {
        const std::lock_guard<std::mutex> guard (lock);

        // The cache's own reference is the only one left: nobody can ask for it again.
        const auto firstUnused = std::stable_partition (entries.begin(), entries.end(), [] (const Entry& e)
                                                        { return e.sample->getReferenceCount() > 1; });
        std::move (firstUnused, entries.end(), std::back_inserter (unused));
        entries.erase (firstUnused, entries.end());

        for (const auto& entry : entries)
            if (entry.sample == sample)
                text = entry.text;
    }
    // unused goes out of scope here, outside the lock: its samples are freed on this thread.
    return text;
}

void FlacCopyCache::store (const SampleData::Ptr& sample, const juce::String& text)
{
    const std::lock_guard<std::mutex> guard (lock);

    // Two threads may have encoded the same sample at once; one copy is enough.
    const auto known = std::any_of (entries.begin(), entries.end(), [&] (const Entry& e)
                                    { return e.sample == sample; });
    if (!known)
        entries.push_back ({ sample, text });
}
} // namespace Vespra
