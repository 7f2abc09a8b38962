#include "HarmonicsOsc.h"

#include "../Pitch.h"
#include "../filters/Dispatch.h"
#include "FastSine.h"
#include "Oversampling.h"
#include "Phase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace Vespra
{
namespace
{
    constexpr double twoPi = 6.283185307179586;

    /** Restarts come at most once per sample and their corrections stay
        meaningful while the master is below the Nyquist frequency. */
    constexpr double highestBandLimitedMaster = 0.5;

    /** While the highest synced harmonic stays below this share of the rate
        (cycles per sample), the corrections keep what folds back 70 dB or
        more below the whole; further up, the jumps of the derivatives that
        they leave weigh more and more. */
    constexpr double highestCorrectedHarmonic = 0.15;

    /** The least factor (1, 2 or 4) that brings a harmonic at highest (cycles
        per sample) within highestCorrectedHarmonic of the oversampled rate:
        harmonics stop below 0.45 of the rate. */
    int factorFor (double highest) noexcept
    {
        for (const int f : { 1, 2 })
            if (highest <= f * highestCorrectedHarmonic)
                return f;
        return 4;
    }

    /** floor (x) by a conversion, which takes no call where the target lacks
        a rounding instruction: the phases here stay far within 2^63. */
    double wholeBelow (double x) noexcept
    {
        const double truncated = (double) (int64_t) x;
        return truncated > x ? truncated - 1.0 : truncated;
    }

    double fractionOf (double x) noexcept
    {
        return x - wholeBelow (x);
    }
} // namespace

void HarmonicsOsc::reset() noexcept
{
    phase = syncPhase = 0;
    numRestarts = 0;
    clearCarried();
    factor = 1;
}

void HarmonicsOsc::clearCarried() noexcept
{
    std::fill (std::begin (carried), std::end (carried), 0.0f);
    carrying = false;
}

void HarmonicsOsc::setUp (const Settings& settings, float pitch, float env1Out, double sampleRate) noexcept
{
    const float envelope = env1Out / 10.0f;
    const float masterPitch = std::round (settings.osc1Octave) + pitch;
    const float bentPitch = masterPitch + settings.envSync * envelope;

    sync = settings.osc1Sync;
    syncInc = sync ? Pitch::toHz (masterPitch) / sampleRate : 0.0;
    const float slavePitch = sync ? bentPitch + settings.syncPitch : bentPitch;
    inc = Pitch::toHz (slavePitch) / sampleRate;

    float power = 0;
    for (int n = 1; n <= numHarmonics; ++n)
    {
        const float a = settings.harm[n - 1] + settings.harmEnv[n - 1] * envelope;
        const float level = a < 0.0f ? 0.0f : std::min (a, 10.0f) / 10.0f;
        // Harmonics at or above 0.45 of the rate would alias: silent.
        amp[n - 1] = n * inc < 0.45 ? level : 0.0f;
        power += amp[n - 1] * amp[n - 1];
    }
    rootOfPower = std::sqrt (std::max (power, 1.0f));

    const int lastFactor = factor;
    factor = chooseOversampling();
    if (factor > 1 && factor != lastFactor)
        primeFilters();
}

int HarmonicsOsc::chooseOversampling() const noexcept
{
    if (!sync || syncInc >= highestBandLimitedMaster)
        return 1;
    if (Oversampling::highestEverywhere.load (std::memory_order_relaxed))
        return Downsampler::maxFactor;
    int top = numHarmonics;
    while (top > 0 && amp[top - 1] == 0.0f)
        --top;
    const double highest = top * inc;

    // Down again only with a tenth to spare, so that a sweep near a
    // boundary does not switch back and forth.
    const int wanted = factorFor (highest);
    return wanted < factor && factorFor (highest * 1.1) >= factor ? factor : wanted;
}

void HarmonicsOsc::advancePhases (float* cycles, int n) noexcept
{
    double current = phase;
    double master = syncPhase;
    numRestarts = 0;
    for (int i = 0; i < n; ++i)
    {
        double x = current + inc;
        if (sync)
        {
            master += syncInc;
            if (master >= 1.0)
            {
                // A wrap, not -1: a master at or above the rate wraps more than once.
                master = Phase::wrap (master);
                // Restart with the fraction of a sample since the master wrapped.
                const double sinceWrap = master / syncInc;
                restarts[numRestarts++] = { i - sinceWrap, Phase::wrap (current + inc * (1.0 - sinceWrap)) };
                x = sinceWrap * inc;
            }
        }
        current = Phase::wrap (x);
        cycles[i] = (float) current;
    }
    phase = current;
    syncPhase = master;
}

void HarmonicsOsc::runSilently (int n) noexcept
{
    SliceBuffer cycles;
    advancePhases (cycles, n);
    // Nothing of this slice is heard, nor what it would have carried over.
    clearCarried();
    // The filters' memory no longer follows the phases: fill it anew when heard.
    factor = 1;
}

int HarmonicsOsc::foreseeRestarts (Restart* ahead) const noexcept
{
    // The master wraps (1 - syncPhase) / syncInc samples on, then once a
    // period. Restarts from halfWidth - 1 samples on reach no sample before.
    const double period = 1.0 / syncInc;
    int count = 0;
    for (double at = (1.0 - syncPhase) * period - 1.0; at < StepResiduals::halfWidth - 1; at += period)
    {
        const double phaseBefore = count == 0 ? phase + inc * (at + 1.0) : inc * period;
        ahead[count++] = { at, fractionOf (phaseBefore) };
    }
    return count;
}

void HarmonicsOsc::jumpsAt (double phaseBefore, double increment, double (&jumps)[StepResiduals::orders]) const noexcept
{
    // The waveform w(p) = g sum a_n sin (2 pi n p) restarts at p = 0. Its k-th
    // derivative is g sum a_n (2 pi n)^k sin (2 pi n p + k pi / 2); per sample,
    // as the phase moves increment cycles a sample, it is increment^k times that.
    const double gain = 5.0 / rootOfPower;
    const double turnSin = FastSine::sinOfCycles ((float) phaseBefore);
    const double turnCos = FastSine::cosOfCycles ((float) phaseBefore);
    double s = 0.0, c = 1.0; // sin and cos of 2 pi n phaseBefore, n from 0
    std::fill (std::begin (jumps), std::end (jumps), 0.0);
    for (int n = 1; n <= numHarmonics; ++n)
    {
        const double nextS = s * turnCos + c * turnSin;
        c = c * turnCos - s * turnSin;
        s = nextS;
        // sin (x + k pi / 2) at x = 0 (after) and x = 2 pi n phaseBefore (before).
        const double after[4]{ 0.0, 1.0, 0.0, -1.0 };
        const double before[4]{ s, c, -s, -c };
        double scale = gain * amp[n - 1];
        for (int k = 0; k < StepResiduals::orders; ++k)
        {
            jumps[k] += scale * (after[k % 4] - before[k % 4]);
            scale *= twoPi * n * increment;
        }
    }
}

void HarmonicsOsc::bandLimitRestarts (float* out, int n) noexcept
{
    constexpr int reach = StepResiduals::halfWidth + 1;
    double jumps[StepResiduals::orders];

    // What the last slice's restarts left for this one.
    if (carrying)
    {
        const int fromLast = std::min (n, reach);
        for (int i = 0; i < fromLast; ++i)
            out[i] += carried[i];
        std::copy (carried + fromLast, carried + reach, carried);
        std::fill (carried + reach - fromLast, carried + reach, 0.0f);
        carrying = fromLast < reach;
    }

    if (!sync || syncInc >= highestBandLimitedMaster)
        return;

    for (int r = 0; r < numRestarts; ++r)
    {
        jumpsAt (restarts[r].phaseBefore, inc, jumps);
        StepResiduals::add (out, 0, n, restarts[r].at, jumps);
        StepResiduals::add (carried, n, n + reach, restarts[r].at, jumps);
        carrying = true;
    }

    // The restarts just after the slice reach back into it.
    Restart ahead[StepResiduals::halfWidth];
    const int numAhead = foreseeRestarts (ahead);
    for (int r = 0; r < numAhead; ++r)
    {
        jumpsAt (ahead[r].phaseBefore, inc, jumps);
        StepResiduals::add (out, 0, n, n + ahead[r].at, jumps);
    }
}

namespace
{
    struct HarmonicsSum
    {
        static VESPRA_LANES_INLINE void run (const float* amp, float norm, const float* cycles, float* out, int count) noexcept
        {
            // Copies in locals, which the compiler need not reload after each store to out.
            float levels[HarmonicsOsc::numHarmonics];
            std::copy (amp, amp + HarmonicsOsc::numHarmonics, levels);

            for (int i = 0; i < count; ++i)
            {
                // The eight sines from one sine and cosine, by the Chebyshev recurrence.
                const float twoCos = 2.0f * FastSine::cosOfCycles (cycles[i]);
                float previous = 0.0f;
                float current = FastSine::sinOfCycles (cycles[i]);
                float sum = levels[0] * current;
                for (int h = 1; h < HarmonicsOsc::numHarmonics; ++h)
                {
                    const float following = twoCos * current - previous;
                    previous = current;
                    current = following;
                    sum += levels[h] * current;
                }
                out[i] = 5.0f * sum / norm;
            }
        }
    };
} // namespace

void HarmonicsOsc::sumHarmonics (const float* cycles, float* out, int count) const noexcept
{
    Dispatch::runWidest<HarmonicsSum> (amp, rootOfPower, cycles, out, count);
}

HarmonicsOsc::Phases HarmonicsOsc::phasesAfter (Phases from, double offset, Increments increments) noexcept
{
    const double master = from.master + increments.master * offset;
    const double wraps = wholeBelow (master);
    if (wraps == 0.0)
        return { fractionOf (from.slave + increments.slave * offset), master };
    // The restart set the slave going from 0 when the master wrapped.
    const double sinceWrap = (master - wraps) / increments.master;
    return { fractionOf (sinceWrap * increments.slave), master - wraps };
}

HarmonicsOsc::Increments HarmonicsOsc::leadAt (int i, int n) const noexcept
{
    // Before the slice the phases ran at the last slice's increments. The
    // stream runs ahead at increments that move from those to this slice's
    // over the slice, so that its phases never jump.
    const double share = std::clamp ((i + 1.0) / n, 0.0, 1.0);
    return { leadIncrements.slave + (inc - leadIncrements.slave) * share,
             leadIncrements.master + (syncInc - leadIncrements.master) * share };
}

int HarmonicsOsc::restartsWhileHeld (Found* found, int room, Phases start, Increments held, double fromQ, double toQ) const noexcept
{
    // There the stream's value q stands 1 + delay + q / factor samples after
    // start, and the master wraps where it passes a whole number.
    const double delay = Downsampler::delay (factor);
    const double masterPeriod = 1.0 / held.master;
    const double slaveStep = held.slave / factor;
    const double masterAtFrom = start.master + held.master * (1.0 + delay + fromQ / factor);
    int count = 0;
    for (double wrap = wholeBelow (masterAtFrom) + 1.0; count < room; wrap += 1.0)
    {
        const double offset = (wrap - start.master) * masterPeriod;
        const double at = (offset - 1.0 - delay) * factor;
        if (at > toQ)
            return count;
        // From start on the slave ran without a restart up to the first wrap.
        const double phaseBefore = wrap == 1.0 ? start.slave + held.slave * offset : held.slave * masterPeriod;
        found[count++] = { { at, fractionOf (phaseBefore) }, slaveStep };
    }
    return count;
}

void HarmonicsOsc::oversampledStream (float* stream, int first, int count, Phases start, int n) const noexcept
{
    // Restarts up to halfWidth values either side of the stream reach into
    // it. Beyond the slice's own samples the increments hold, and where the
    // master wraps follows from its phase.
    constexpr int reach = StepResiduals::halfWidth + 1;
    const int from = first * factor;
    const int to = (first + count) * factor;
    const Increments now{ inc, syncInc };

    Found found[maxRestartsNear];
    int numFound = restartsWhileHeld (found, maxRestartsNear, start, leadIncrements, from - reach - 1, from - 1);

    float cycles[Downsampler::maxFactor * maxSliceFrames];
    const double delay = Downsampler::delay (factor);
    Phases previous = phasesAfter (start, 1.0 + delay + (from - 1.0) / factor, leadIncrements);
    for (int i = first; i < first + count; ++i)
    {
        const Increments lead = leadAt (i, n);
        const Phases atSample = phasesAfter (start, i + 1.0, i < 0 ? leadIncrements : now);
        for (int j = 0; j < factor; ++j)
        {
            const Phases ahead = phasesAfter (atSample, delay + (double) j / factor, lead);
            cycles[(i - first) * factor + j] = (float) ahead.slave;
            if (ahead.master < previous.master && numFound < maxRestartsNear)
            {
                // The master wrapped within the last value: restart at the
                // fraction of a value since, from where the slave would have been.
                const double sinceWrap = ahead.master / (ahead.master + 1.0 - previous.master);
                const double slaveStep = lead.slave / factor;
                found[numFound++] = { { i * factor + j - sinceWrap, fractionOf (previous.slave + slaveStep * (1.0 - sinceWrap)) }, slaveStep };
            }
            previous = ahead;
        }
    }
    numFound += restartsWhileHeld (found + numFound, maxRestartsNear - numFound, start, now, to - 1, to + reach - 1);

    sumHarmonics (cycles, stream, to - from);
    double jumps[StepResiduals::orders];
    for (int r = 0; r < numFound; ++r)
    {
        jumpsAt (found[r].restart.phaseBefore, found[r].slaveStep, jumps);
        StepResiduals::add (stream, from, to, found[r].restart.at, jumps);
    }
}

void HarmonicsOsc::primeFilters() noexcept
{
    downsampler.reset();
    // The corrections at the plain rate no longer follow on.
    clearCarried();
    leadIncrements = { inc, syncInc };

    // The samples before the slice, oldest first, a slice at a time.
    const Phases start{ phase, syncPhase };
    float stream[Downsampler::maxFactor * maxSliceFrames];
    SliceBuffer discarded;
    for (int back = Downsampler::memory; back > 0; back -= maxSliceFrames)
    {
        const int count = std::min (back, maxSliceFrames);
        oversampledStream (stream, -back, count, start, maxSliceFrames);
        downsampler.process (stream, discarded, count, factor);
    }
}

void HarmonicsOsc::renderOversampled (float* out, Phases start, int n) noexcept
{
    float stream[Downsampler::maxFactor * maxSliceFrames];
    oversampledStream (stream, 0, n, start, n);
    downsampler.process (stream, out, n, factor);
    leadIncrements = { inc, syncInc };
}

void HarmonicsOsc::process (float* out, int n) noexcept
{
    const Phases start{ phase, syncPhase };
    SliceBuffer cycles;
    advancePhases (cycles, n);
    if (factor > 1)
    {
        renderOversampled (out, start, n);
        return;
    }
    sumHarmonics (cycles, out, n);
    bandLimitRestarts (out, n);
}
} // namespace Vespra
