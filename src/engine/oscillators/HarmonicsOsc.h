#pragma once

#include "../Settings.h"
#include "SliceBuffer.h"
#include "StepResiduals.h"

namespace Vespra
{
/** Osc 1: eight harmonic sines with a level and an envelope amount each,
    drawn from one sine and cosine by the Chebyshev recurrence, optionally
    hard-synced to a master at the note's pitch. Phases in cycles, 0..1.

    A sync restart jumps the waveform's value, slope and curvature; band-limited
    step corrections (see StepResiduals) around each restart keep what such a
    jump would fold back out of the output. Their share before a restart near
    the end of a slice is laid down ahead, from the slice's own increments. */
class HarmonicsOsc
{
public:
    static constexpr int numHarmonics = 8;

    double phase = 0;
    double syncPhase = 0; // the sync master's phase
    double inc = 0; // cycles per sample, set once per slice
    double syncInc = 0; // 0 while sync is off
    float amp[numHarmonics]{};

    void reset() noexcept;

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
    /** A sync restart: when it happens, in samples from the slice's start
        (a restart during sample i lies between i - 1 and i), and where the
        synced phase would have been had it run on. */
    struct Restart
    {
        double at;
        double phaseBefore;
    };

    /** Steps the phase (and the sync master) n samples, writing each new
        phase in single precision and noting the restarts. */
    void advancePhases (float* cycles, int n) noexcept;

    /** The restarts of the next StepResiduals::halfWidth samples after the
        slice, foreseen from this slice's increments. */
    int foreseeRestarts (Restart* ahead) const noexcept;

    /** The jumps of the waveform's value, slope and curvature at a restart. */
    void jumpsAt (double phaseBefore, double (&jumps)[StepResiduals::orders]) const noexcept;

    /** Adds the corrections of this slice's restarts, of those foreseen just
        after it and of those carried over from the last slice. */
    void bandLimitRestarts (float* out, int n) noexcept;

    bool sync = false;
    float rootOfPower = 1; // keeps the sum of harmonics at a steady level

    // The slice's restarts, and the corrections that reach past its end.
    Restart restarts[maxSliceFrames];
    int numRestarts = 0;
    float carried[StepResiduals::halfWidth + 1]{};
};
} // namespace Vespra
