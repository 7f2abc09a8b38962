#pragma once

namespace Vespra
{
/** Band-limited corrections for a jump in a signal's value and its first
    derivatives (BLEP, BLAMP and their further integrals): each is the
    difference between a step, ramp, parabola ... filtered by a Kaiser-windowed
    sinc and the raw one, tabled once and read with linear interpolation. Adding
    jump × residual around the instant of a jump takes away what a sampled
    discontinuity would fold back below the Nyquist frequency, and leaves the
    signal further than halfWidth samples from the jump untouched. The kernel
    is linear-phase, so the samples before the jump take their part too.
    Tables built at load; reading them is real-time safe, any thread. */
namespace StepResiduals
{
    /** The corrections reach this many samples to each side of a jump. */
    constexpr int halfWidth = 24;

    /** The orders corrected: value, slope, curvature. */
    constexpr int orders = 3;

    /** Adds Σ jumps[k] · residual_k (i − at) to out[i - first] for every i in
        first .. last − 1 within halfWidth of at (all in samples). jumps[k] is
        the change of the k-th derivative, per sample^k, at the jump. */
    void add (float* out, int first, int last, double at, const double (&jumps)[orders]) noexcept;
} // namespace StepResiduals
} // namespace Vespra
