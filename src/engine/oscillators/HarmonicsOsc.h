#pragma once

#include "../Settings.h"
#include "Downsampler.h"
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
    the end of a slice is laid down ahead, from the slice's own increments.

    The corrections hold while the synced harmonics stay low against the rate.
    Where they reach higher, the slice is worked out at 2 or 4 times the rate,
    corrections included, and brought back down (see Downsampler). That
    stream runs ahead of the phases by the filters' delay, worked out from
    where the phases stand, so that it stays in time and in phase with what
    the oscillator plays at the plain rate. */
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

    /** How many times the rate this slice is worked out at: 1, 2 or 4, or 8
        while Oversampling::highestEverywhere is set. */
    int oversampling() const noexcept { return factor; }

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

    /** The restarts just after the slice whose corrections reach back into
        it, foreseen from this slice's increments. */
    int foreseeRestarts (Restart* ahead) const noexcept;

    /** The jumps of the waveform's value, slope and curvature at a restart,
        per sample of a rate at which the slave steps increment cycles. */
    void jumpsAt (double phaseBefore, double increment, double (&jumps)[StepResiduals::orders]) const noexcept;

    /** Adds the corrections of this slice's restarts, of those foreseen just
        after it and of those carried over from the last slice. */
    void bandLimitRestarts (float* out, int n) noexcept;

    void clearCarried() noexcept;

    /** Writes the sum of the harmonics at each of count phases (cycles). */
    void sumHarmonics (const float* cycles, float* out, int count) const noexcept;

    /** The factor for this slice's harmonics, given the last slice's. */
    int chooseOversampling() const noexcept;

    struct Phases
    {
        double slave, master;
    };
    struct Increments
    {
        double slave, master; // cycles per sample; master 0 while sync is off
    };

    /** Where the phases stand offset samples (either way) from where they
        stand now, the increments held: with sync on, once the master has
        wrapped in between, the slave is where its restart put it. */
    static Phases phasesAfter (Phases from, double offset, Increments increments) noexcept;

    /** The increments at which the oversampled stream runs ahead at sample i
        of a slice of n (any i). */
    Increments leadAt (int i, int n) const noexcept;

    /** A restart in the oversampled stream: at in values of the stream, and
        how far the slave moves in one value. */
    struct Found
    {
        Restart restart;
        double slaveStep;
    };

    /** A master below the Nyquist frequency restarts at most every other
        sample: fewer than this many times over a slice and the reach of the
        corrections either side. */
    static constexpr int maxRestartsNear = maxSliceFrames + StepResiduals::halfWidth;

    /** Into found (room for so many), the restarts of the stream at between
        fromQ (exclusive) and toQ (inclusive), in values of the stream, where
        it runs ahead at held increments from start. Returns how many. */
    int restartsWhileHeld (Found* found, int room, Phases start, Increments held, double fromQ, double toQ) const noexcept;

    /** The oversampled stream, corrections included, for the output samples
        first to first + count - 1 of a slice of n (first may lie before it). */
    void oversampledStream (float* stream, int first, int count, Phases start, int n) const noexcept;

    /** Fills the filters with what they would hold had the last slices been
        oversampled too, the phases run back from where they stand. */
    void primeFilters() noexcept;

    void renderOversampled (float* out, Phases start, int n) noexcept;

    bool sync = false;
    float rootOfPower = 1; // keeps the sum of harmonics at a steady level

    // The slice's restarts, and the corrections that reach past its end.
    Restart restarts[maxSliceFrames];
    int numRestarts = 0;
    float carried[StepResiduals::halfWidth + 1]{};
    bool carrying = false; // carried may hold something

    int factor = 1;
    Increments leadIncrements{}; // with which the oversampled stream ran ahead at the last slice's end
    Downsampler downsampler;
};
} // namespace Vespra
