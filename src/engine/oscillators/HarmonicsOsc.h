#pragma once

#include "../Settings.h"
#include "SliceBuffer.h"

namespace Vespra
{
/** Osc 1: eight harmonic sines with a level and an envelope amount each,
    drawn from one sine and cosine by the Chebyshev recurrence, optionally
    hard-synced to a master at the note's pitch. Phases in cycles, 0..1. */
class HarmonicsOsc
{
public:
    static constexpr int numHarmonics = 8;

    double phase = 0;
    double syncPhase = 0; // the sync master's phase
    double inc = 0; // cycles per sample, set once per slice
    double syncInc = 0; // 0 while sync is off
    float amp[numHarmonics]{};

    void reset() noexcept { phase = syncPhase = 0; }

    /** Once per slice: pitch is the note's pitch plus the sequencer offset
        (octaves), env1Out Env 1's output (0..10) at the slice's start. */
    void setUp (const Settings& settings, float pitch, float env1Out, double sampleRate) noexcept;

    /** One slice of n (1 to maxSliceFrames) samples before the envelope,
        written to out; the peak is 5. */
    void process (float* out, int n) noexcept;

    /** A slice that would not be heard (its envelope is 0 throughout): only
        the phases move on, as process would move them. */
    void runSilently (int n) noexcept;

private:
    /** Steps the phase (and the sync master) n samples, writing each new
        phase in single precision. */
    void advancePhases (float* cycles, int n) noexcept;

    bool sync = false;
    float rootOfPower = 1; // keeps the sum of harmonics at a steady level
};
} // namespace Vespra
