#include "HarmonicsOsc.h"

#include "../Pitch.h"
#include "FastSine.h"
#include "Phase.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Vespra
{
namespace
{
    constexpr double twoPi = 6.283185307179586;

    /** Restarts come at most once per sample and their corrections stay
        meaningful while the master is below the Nyquist frequency. */
    constexpr double highestBandLimitedMaster = 0.5;
} // namespace

void HarmonicsOsc::reset() noexcept
{
    phase = syncPhase = 0;
    numRestarts = 0;
    std::fill (std::begin (carried), std::end (carried), 0.0f);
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
    std::fill (std::begin (carried), std::end (carried), 0.0f);
}

int HarmonicsOsc::foreseeRestarts (Restart* ahead) const noexcept
{
    int count = 0;
    double current = phase;
    double master = syncPhase;
    for (int i = 0; i < StepResiduals::halfWidth; ++i)
    {
        master += syncInc;
        if (master >= 1.0)
        {
            master -= 1.0;
            const double sinceWrap = master / syncInc;
            ahead[count++] = { i - sinceWrap, Phase::wrap (current + inc * (1.0 - sinceWrap)) };
            current = sinceWrap * inc;
        }
        else
        {
            current = Phase::wrap (current + inc);
        }
    }
    return count;
}

void HarmonicsOsc::jumpsAt (double phaseBefore, double (&jumps)[StepResiduals::orders]) const noexcept
{
    // The waveform w(p) = g sum a_n sin (2 pi n p) restarts at p = 0. Its k-th
    // derivative is g sum a_n (2 pi n)^k sin (2 pi n p + k pi / 2); per sample,
    // as the phase moves inc cycles a sample, it is inc^k times that.
    const double gain = 5.0 / rootOfPower;
    const double turnSin = std::sin (twoPi * phaseBefore), turnCos = std::cos (twoPi * phaseBefore);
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
            scale *= twoPi * n * inc;
        }
    }
}

void HarmonicsOsc::bandLimitRestarts (float* out, int n) noexcept
{
    constexpr int reach = StepResiduals::halfWidth + 1;
    double jumps[StepResiduals::orders];

    // What the last slice's restarts left for this one.
    const int fromLast = std::min (n, reach);
    for (int i = 0; i < fromLast; ++i)
        out[i] += carried[i];
    std::copy (carried + fromLast, carried + reach, carried);
    std::fill (carried + reach - fromLast, carried + reach, 0.0f);

    if (!sync || syncInc >= highestBandLimitedMaster)
        return;

    for (int r = 0; r < numRestarts; ++r)
    {
        jumpsAt (restarts[r].phaseBefore, jumps);
        StepResiduals::add (out, 0, n, restarts[r].at, jumps);
        StepResiduals::add (carried, n, n + reach, restarts[r].at, jumps);
    }

    // The restarts just after the slice reach back into it.
    Restart ahead[StepResiduals::halfWidth];
    const int numAhead = foreseeRestarts (ahead);
    for (int r = 0; r < numAhead; ++r)
    {
        jumpsAt (ahead[r].phaseBefore, jumps);
        StepResiduals::add (out, 0, n, n + ahead[r].at, jumps);
    }
}

void HarmonicsOsc::process (float* out, int n) noexcept
{
    SliceBuffer cycles;
    advancePhases (cycles, n);

    // Copies in locals, which the compiler need not reload after each store to out.
    float levels[numHarmonics];
    std::copy (std::begin (amp), std::end (amp), levels);
    const float norm = rootOfPower;

    for (int i = 0; i < n; ++i)
    {
        // The eight sines from one sine and cosine, by the Chebyshev recurrence.
        const float twoCos = 2.0f * FastSine::cosOfCycles (cycles[i]);
        float previous = 0.0f;
        float current = FastSine::sinOfCycles (cycles[i]);
        float sum = levels[0] * current;
        for (int h = 1; h < numHarmonics; ++h)
        {
            const float following = twoCos * current - previous;
            previous = current;
            current = following;
            sum += levels[h] * current;
        }
        out[i] = 5.0f * sum / norm;
    }

    bandLimitRestarts (out, n);
}
} // namespace Vespra
