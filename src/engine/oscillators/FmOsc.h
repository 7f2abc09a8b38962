#pragma once

#include "../Settings.h"
#include "../sampler/SamplerPart.h"
#include "Downsampler.h"
#include "SliceBuffer.h"

namespace Vespra
{
/** Osc 2: three sine operators in a chain, Mod 2 into Mod 1 into the Carrier,
    with the modulators set by one of seven types A-G, key-tracked or at a
    fixed pitch, swept by Env 2. The sample may stand in for one operator.

    A slice runs in two halves, so that the voice can read the sampler between
    them: runModulators, then runCarrier.

    Where the sidebands would reach past the Nyquist frequency, the slice is
    worked out at 2, 4 or 8 times the rate and brought back down through
    low-pass filters (see Downsampler), which keep what lies below 0.45 of
    the rate and remove what would fold. The oversampled signal is taken that far ahead of the
    phases that the filters delay it, so it stays in time and in phase with
    what the oscillator plays at the plain rate. */
class FmOsc
{
public:
    enum Operator
    {
        carrier = 0,
        mod1 = 1,
        mod2 = 2
    };
    enum SampleRoute
    {
        routeOff = 0,
        routeCarrier = 1,
        routeMod1 = 2,
        routeMod2 = 3
    };
    static constexpr int typeA = 0;

    double phase[3]{}; // cycles, 0..1, indexed by Operator
    double inc[3]{}; // cycles per sample, set once per slice

    void reset() noexcept;

    /** Once per slice: pitch is the note's pitch plus the sequencer offset
        (octaves), env2Out Env 2's output (0..10) at the slice's start. */
    void setUp (const Settings& settings, float pitch, float env2Out, double sampleRate) noexcept;

    /** This slice plays the sample in place of the carrier (the Carrier
        route with a usable sample): the voice reads it with sampledCarrier. */
    bool carriesTheSample() const noexcept { return route == routeCarrier; }

    /** This slice takes a value of the sample in place of an operator. */
    bool readsTheSample() const noexcept { return route != routeOff; }

    /** First half of a slice of n (1 to maxSliceFrames) samples: steps the
        three phases and works out Mod 2 and Mod 1. sampleMono holds the
        sampler's mono values of the slice; only the Mod 1 and Mod 2 routes
        read it, and the Carrier route may pass nullptr. */
    void runModulators (const float* sampleMono, int n) noexcept;

    /** The Carrier route's value for sample i of the slice, after
        runModulators and right after the sampler has read frame i: the
        sampler's carrier, or 0 while it does not play. */
    float sampledCarrier (const Settings& settings, const SampleFrame& frame, SamplerPart& sampler, int i) noexcept
    {
        return frame.playing ? sampler.carrierValue (settings, depth, mod1Out[i], inc[carrier]) : 0.0f;
    }

    /** Second half of the slice: the output before the envelope, into out.
        sampledCarriers are the Carrier route's values, read in no other route. */
    void runCarrier (float* out, const float* sampledCarriers, int n) noexcept;

    /** In place of both halves, for a slice that would not be heard (its
        envelope is 0 throughout) and reads no sample: only the phases move. */
    void runSilently (int n) noexcept;

    /** How many times the rate this slice is worked out at: 1, 2, 4 or 8. */
    int oversampling() const noexcept { return factor; }

    /** After setUp, for count (1 to maxTogether) oscillators: steps the
        phases of this slice of n samples for all of them together, as their
        runModulators or runSilently would, which then step them no further.
        The same arithmetic: only the wrap is worked out without a branch,
        where every phase and increment lies within a cycle. */
    static void advanceTogether (FmOsc* const* oscillators, int count, int n) noexcept;
    static constexpr int maxTogether = 8;

private:
    void advancePhases (int n) noexcept;

    /** Steps the phases unless advanceTogether has done so for this slice. */
    void advancePhasesOnce (int n) noexcept;
    bool advancedAhead = false;

    /** The factor for this slice's sidebands, given the last slice's. */
    int chooseOversampling() const noexcept;

    /** The oversampled output of the operator chain at the given phases. */
    float operatorChain (float carrierCycles, float mod1Cycles, float mod2Cycles) const noexcept;

    /** One sample's oversampled values, from its phases run lead[op] ahead. */
    void oversampledValues (int i, const double* lead, float* stream) const noexcept;

    /** Fills the filters with what they would hold had the last slices been
        oversampled too, the phases run back from where they stand. */
    void primeFilters() noexcept;

    void renderOversampled (float* out, int n) noexcept;

    float depth = 0; // FM Depth / 10
    int route = routeOff; // the FM Sample route while a usable sample is loaded
    bool hearModulators = false; // type A with Key: the modulators sound beside the carrier

    // The slice's phases in single precision and its modulator values.
    SliceBuffer cycles[3];
    SliceBuffer mod1Out, mod2Out;

    int factor = 1;
    double leadAtStart[3]{}; // how far ahead the oversampled phases ran at the last slice's end
    Downsampler downsampler;
};
} // namespace Vespra
