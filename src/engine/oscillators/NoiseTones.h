#pragma once

#include "../Settings.h"
#include "../filters/Svf.h"
#include "../filters/SvfBank.h"
#include "PinkNoise.h"
#include "SliceBuffer.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <iterator>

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
    SvfBank<numTones> tones; // stepped together, lane i is tone i

    /** Reseeds the generator with voiceIndex + 1, so that no two voices draw
        the same noise, and clears every state. */
    void prepare (int voiceIndex) noexcept;

    /** Clears the filters; the generator and the pink filter run on. */
    void reset() noexcept;

    /** Once per slice: pitch is the note's pitch plus the sequencer offset. */
    void setUp (const Settings& settings, float pitch, float sampleRate) noexcept;

    /** One slice of n (1 to maxSliceFrames) samples before the envelope, into
        out: the sum of the three tones. */
    void process (float* out, int n) noexcept;

    /** As process on each of count (1 to maxTogether) oscillators, into
        outs[k] for oscillator k, with the same arithmetic: the voices' filters
        step together as the lanes of vectors, since each sample's steps
        depend on the last one's. */
    static void processTogether (NoiseTones* const* oscillators, float* const* outs, int count, int n) noexcept;
    static constexpr int maxTogether = 8;

    /** n draws of the generator as white noise, -1 to 1. */
    void drawWhiteNoise (float* white, int n) noexcept;

private:
    /** What the filters' coefficients are worked out from. */
    struct SetUpInputs
    {
        float cutoff = 0, pitch = 0, sampleRate = 0; // a rate of 0 matches no slice
        float tonePitch[numTones]{};

        bool operator== (const SetUpInputs& other) const noexcept
        {
            return cutoff == other.cutoff && pitch == other.pitch && sampleRate == other.sampleRate
                   && std::equal (std::begin (tonePitch), std::end (tonePitch), std::begin (other.tonePitch));
        }
    };

    SetUpInputs lastInputs;
};
} // namespace Vespra
