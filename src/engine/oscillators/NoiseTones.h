#pragma once

#include "../Settings.h"
#include "../filters/Svf.h"
#include "PinkNoise.h"

#include <juce_core/juce_core.h>

namespace Vespra
{
/** Osc 3: pink noise through a resonant Noise Filter, exciting three sharply
    resonant tones that follow the note. Only the tones are heard. */
class NoiseTones
{
public:
    static constexpr int numTones = 3;

    // The framework's generator, for its exact 48-bit sequence: every voice
    // has its own seed, so two voices never draw the same noise.
    juce::Random noise{ 1 };
    PinkNoise pink;
    Svf noiseFilter;
    Svf tones[numTones];

    /** Reseeds the generator with voiceIndex + 1 and clears every state. */
    void prepare (int voiceIndex) noexcept;

    /** Clears the filters (the generator and the pink filter run on). */
    void clearFilters() noexcept;

    /** Once per slice: pitch is the note's pitch plus the sequencer offset. */
    void setUp (const Settings& settings, float pitch, float sampleRate) noexcept;

    /** One sample before the envelope: the sum of the three tones. */
    float next() noexcept;
};
} // namespace Vespra
