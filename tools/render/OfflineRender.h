#pragma once

#include "Score.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace VespraRender
{
/** A finished render and what it cost. */
struct RenderResult
{
    juce::AudioBuffer<float> audio; // the instrument's first two output channels
    double processSeconds = 0.0; // wall time spent inside processBlock
    double worstBlockSeconds = 0.0;

    double audioSeconds (double sampleRate) const { return audio.getNumSamples() / sampleRate; }
};

/** Prepares the processor and renders the score in blocks until the last
    event plus tailSeconds, feeding silence to any input. With tempo above 0
    a playing transport at that tempo is given to the processor. */
RenderResult renderScore (juce::AudioProcessor& processor, const Score& score, double sampleRate, int blockSize, double tailSeconds, double tempo);

/** Writes a 24-bit WAV; false with a reason in error on failure. */
bool writeWav24 (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, juce::String& error);

/** "peak -3.1 dBFS, RMS -18.0 dBFS" for each channel. */
juce::String describeLevels (const juce::AudioBuffer<float>& audio);
} // namespace VespraRender
