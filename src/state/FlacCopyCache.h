#pragma once

#include "SampleFiles.h"

#include <mutex>

namespace Vespra
{
/** The host state's FLAC copy, as base64 text, of one processor's current
    sample, encoded at the first save that needs it and handed out again at
    the next ones: a published sample never changes, so its copy never goes
    stale. Only the current sample's copy is kept, and forgetting it is part
    of replacing the sample: the cache never keeps a replaced sample (nor its
    text) alive, so the sample is freed when the processor lets go of it.

    Any thread but the audio thread (the host's state calls, the processor's
    sample changes); the lock is held only to look up, store and forget,
    never while encoding. */
class FlacCopyCache
{
public:
    /** The sample written as 24-bit FLAC in the framework's base64 text; empty
        when the encoder failed (a failure is not kept: the next call tries
        again). Kept for the next call only when the sample is the current one. */
    juce::String textFor (const SampleData::Ptr& sample);

    /** Follows the owner's current sample (null when none), forgetting the
        copy of any other. */
    void setCurrentSample (const SampleData::Ptr& sample);

private:
    static juce::String encode (const SampleData& sample);
    juce::String lookUp (const SampleData::Ptr& sample);
    void store (const SampleData::Ptr& sample, const juce::String& text);

    std::mutex lock;
    SampleData::Ptr current; // held while current, so its address can't be taken by a new sample
    juce::String currentText; // empty until encoded
};
} // namespace Vespra
