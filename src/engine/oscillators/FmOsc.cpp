#include "FmOsc.h"

#include "../Pitch.h"
#include "../sampler/SampleData.h"
#include "FastSine.h"
#include "Phase.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Vespra
{
namespace
{
    // Octave offsets of Mod 1 and Mod 2 for FM types A to G.
    constexpr float mod1Offsets[7]{ 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 2.0f, 2.6666667f };
    constexpr float mod2Offsets[7]{ 0.0f, 1.0f, 2.0f, 1.0f, 2.0f, 2.0f, 0.0f };

    /** Free mode spreads the Tune knob over a wide range; Key keeps it fine. */
    constexpr float freeDetuneScale = 500.0f;

    bool isUsable (const SampleData* sample) noexcept
    {
        return sample != nullptr && sample->buffer.getNumSamples() >= 2;
    }
} // namespace

void FmOsc::reset() noexcept
{
    std::fill (std::begin (phase), std::end (phase), 0.0);
}

void FmOsc::setUp (const Settings& settings, float pitch, float env2Out, double sampleRate) noexcept
{
    const int type = settings.fmType;
    const float carrierPitch = std::round (settings.osc2Octave) + pitch;
    const float sweep = settings.fmSweep * env2Out / 10.0f;
    const float detune = settings.fmFix ? settings.fmDetune * freeDetuneScale : settings.fmDetune;
    const float freqs = Pitch::toSemitones (settings.fmFreq);
    const float base = settings.fmFix ? 0.0f : carrierPitch;

    inc[carrier] = Pitch::toHz (carrierPitch) / sampleRate;
    inc[mod1] = Pitch::toHz (base + freqs + mod1Offsets[type] + sweep + detune) / sampleRate;
    inc[mod2] = Pitch::toHz (base + freqs + mod2Offsets[type] + sweep - detune) / sampleRate;

    depth = settings.fmDepth / 10.0f;
    route = isUsable (settings.sample) ? settings.fmSampleRoute : (int) routeOff;
    hearModulators = type == typeA && !settings.fmFix;
}

void FmOsc::advancePhases (int n) noexcept
{
    double current[3]{ phase[0], phase[1], phase[2] };
    for (int i = 0; i < n; ++i)
    {
        // Every operator steps, also one that the sample replaces.
        for (int op = 0; op < 3; ++op)
        {
            current[op] = Phase::wrap (current[op] + inc[op]);
            cycles[op][i] = (float) current[op];
        }
    }
    std::copy (std::begin (current), std::end (current), phase);
}

void FmOsc::runModulators (const float* sampleMono, int n) noexcept
{
    advancePhases (n);

    if (route == routeMod2)
        std::copy (sampleMono, sampleMono + n, mod2Out);
    else
        for (int i = 0; i < n; ++i)
            mod2Out[i] = FastSine::sinOfCycles (cycles[mod2][i]);

    if (route == routeMod1)
        std::copy (sampleMono, sampleMono + n, mod1Out);
    else
        for (int i = 0; i < n; ++i)
            mod1Out[i] = FastSine::sinOfCycles (cycles[mod1][i] + depth * mod2Out[i]);
}

void FmOsc::runCarrier (float* out, const float* sampledCarriers, int n) noexcept
{
    SliceBuffer carrierOut;
    if (route == routeCarrier)
        std::copy (sampledCarriers, sampledCarriers + n, carrierOut);
    else
        for (int i = 0; i < n; ++i)
            carrierOut[i] = FastSine::sinOfCycles (cycles[carrier][i] + depth * mod1Out[i]);

    if (hearModulators)
        for (int i = 0; i < n; ++i)
            out[i] = 3.0f * (mod1Out[i] + mod2Out[i]) + 5.0f * carrierOut[i];
    else
        for (int i = 0; i < n; ++i)
            out[i] = 5.0f * carrierOut[i];
}
} // namespace Vespra
