#pragma once

#include "../filters/Svf.h"
#include "Envelope.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace Vespra
{
/** One of the engine's eight fixed voices. Audio thread only after prepare. */
struct Voice
{
    double sampleRate = 44100.0;
    bool active = false;
    bool gate = false;
    int note = 60;
    float velocity = 10;
    uint32_t age = 0;
    double time = 0;
    Envelope env[4];
    juce::Random noise { 1 };
    float pink[7] {};
    Svf noiseFilter;
    Svf tones[3];
    bool hasSample = false;

    /** Resets the voice for a new rate (message thread, before audio runs). */
    void prepare (double newSampleRate, int index);
};
} // namespace Vespra
