#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace Vespra
{
/** Capture buffer of 60 seconds in two channels, shared by the editor and the
    audio thread through single atomics. */
struct Recorder
{
    enum Source { Input = 0, Resample = 1 };
    enum State { Idle = 0, Armed = 1, Recording = 2, Done = 3 };

    juce::AudioBuffer<float> buffer;
    double sampleRate = 44100.0;
    std::atomic<int> state { Idle };
    std::atomic<int> source { Resample };
    std::atomic<int> written { 0 };
    std::atomic<bool> stopRequest { false };

    /** Appends a block of the given source to the take. Audio thread only. */
    void capture (Source from, const float* left, const float* right, int numSamples) noexcept;

    /** Sizes the buffer for the rate and drops any take (never while audio runs). */
    void prepare (double newSampleRate);

    int capacity() const noexcept { return buffer.getNumSamples(); }
};
} // namespace Vespra
