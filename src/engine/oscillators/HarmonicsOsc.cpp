#include "HarmonicsOsc.h"

#include "../Pitch.h"

#include <algorithm>
#include <cmath>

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

void HarmonicsOsc::advancePhase() noexcept
{
    double x = phase + inc;
    if (sync)
    {
        syncPhase += syncInc;
        if (syncPhase >= 1.0)
        {
            // floor, not -1: a master at or above the rate wraps more than once.
            syncPhase -= std::floor (syncPhase);
            // Restart with the fraction of a sample since the master wrapped.
            x = (syncPhase / syncInc) * inc;
        }
    }
    phase = x - std::floor (x);
}

float HarmonicsOsc::next() noexcept
{
    constexpr double twoPi = 6.283185307179586;
    advancePhase();

    const float theta = (float) (twoPi * phase);
    const float twoCos = 2.0f * std::cos (theta);
    float previous = 0.0f;
    float current = std::sin (theta);
    float sum = amp[0] * current;
    for (int n = 2; n <= numHarmonics; ++n)
    {
        const float following = twoCos * current - previous;
        previous = current;
        current = following;
        sum += amp[n - 1] * current;
    }
    return 5.0f * sum / rootOfPower;
}
} // namespace Vespra
