#include "HarmonicsOsc.h"

#include "../Pitch.h"
#include "FastSine.h"
#include "Phase.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Vespra
{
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
                x = (master / syncInc) * inc;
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
}
} // namespace Vespra
