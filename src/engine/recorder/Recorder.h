#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace Vespra
{
/** Capture buffer of 60 seconds in two channels, shared by the editor and the
    audio thread through single atomics.

    Who moves the state: the editor starts a take (Idle or Done -> Armed or
    Recording), cancels a waiting one (Armed -> Idle) and collects a finished
    one (Done -> Idle); capture() starts a waiting take (Armed -> Recording)
    and ends a running one (Recording -> Done). The two Armed exits race, so
    both are compare-and-swaps: exactly one of them wins. */
struct Recorder
{
    enum Source
    {
        Input = 0,
        Resample = 1
    };
    enum State
    {
        Idle = 0,
        Armed = 1,
        Recording = 2,
        Done = 3
    };

    /** Peak (-50 dBFS) of the first block an armed take accepts. */
    static constexpr float startThreshold = 0.0031622776f;

    juce::AudioBuffer<float> buffer;
    double sampleRate = 44100.0;
    std::atomic<int> state{ Idle };
    std::atomic<int> source{ Resample };
    std::atomic<int> written{ 0 };
    std::atomic<bool> stopRequest{ false };

    /** Appends a block of the given source to the take. Audio thread only;
        allocates nothing and takes no lock. */
    void capture (Source from, const float* left, const float* right, int numSamples) noexcept;

    /** Sizes the buffer for the rate and drops any take (never while audio runs). */
    void prepare (double newSampleRate);

    /** Starts a take from Idle or Done (an uncollected take is dropped); false,
        changing nothing, while a take is armed or running. Message thread. */
    bool start (Source from, bool waitForSound) noexcept;

    /** Drops a take that still waits for sound. False when the take has
        already started (or there is none): then stop it instead. Message thread. */
    bool cancel() noexcept;

    /** Asks capture() to end the running take after its next block. */
    void requestStop() noexcept { stopRequest.exchange (true); }

    int capacity() const noexcept { return buffer.getNumSamples(); }

private:
    bool beginOnSound (const float* left, const float* right, int numSamples) noexcept;
    void append (const float* left, const float* right, int numSamples) noexcept;
};
} // namespace Vespra
