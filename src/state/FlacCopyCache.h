#pragma once

#include "SampleFiles.h"

#include <mutex>
#include <vector>

namespace Vespra
{
/** The host state's FLAC copies of samples, as base64 text, encoded once per
    sample: a published sample never changes, so its copy never goes stale.
    An entry holds a reference to its sample, which also keeps a freed
    sample's address from being mistaken for a new one; entries whose sample
    nobody else holds any more are dropped at the next request.

    Any thread but the audio thread (the host's state calls); the lock is held
    only to look up and store, never while encoding. */
class FlacCopyCache
{
public:
    /** The sample written as 24-bit FLAC in the framework's base64 text; empty
        when the encoder failed (a failure is not kept: the next call tries again). */
    juce::String textFor (const SampleData::Ptr& sample);

    /** The cache that every processor's state writer shares. */
    static FlacCopyCache& shared();

private:
    struct Entry
    {
        SampleData::Ptr sample;
        juce::String text;
    };

    static juce::String encode (const SampleData& sample);
    juce::String lookUp (const SampleData::Ptr& sample);
    void store (const SampleData::Ptr& sample, const juce::String& text);

    std::mutex lock;
    std::vector<Entry> entries;
};
} // namespace Vespra
