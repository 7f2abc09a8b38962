#include "FmOsc.h"

#include "../../SampleFiles.h"
#include "../Pitch.h"

#include <cmath>

namespace Vespra
{
namespace
{
    // Octave offsets of Mod 1 and Mod 2 for FM types A to G.
    constexpr float mod1Offsets[7]{ 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 2.0f, 2.6666667f };
    constexpr float mod2Offsets[7]{ 0.0f, 1.0f, 2.0f, 1.0f, 2.0f, 2.0f, 0.0f };

    /** Free mode spreads the Tune knob over a wide range; Key keeps it fine. */
    constexpr float freeDetuneScale = 500.0f;

    float sineOf (double phase, float offset) noexcept
    {
        constexpr float twoPi = 6.2831853f;
        return std::sin (((float) phase + offset) * twoPi);
    }

    bool isUsable (const SampleData* sample) noexcept
    {
        return sample != nullptr && sample->buffer.getNumSamples() >= 2;
    }
} // namespace

void FmOsc::reset() noexcept
{
    for (auto& p : phase)
        p = 0;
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

float FmOsc::next (const Settings& settings, const SampleFrame& frame, SamplerPart& sampler) noexcept
{
    for (int op = 0; op < 3; ++op)
    {
        const double x = phase[op] + inc[op];
        phase[op] = x - std::floor (x);
    }

    const float m2 = route == routeMod2 ? frame.mono : sineOf (phase[mod2], 0.0f);
    const float m1 = route == routeMod1 ? frame.mono : sineOf (phase[mod1], depth * m2);
    float c = 0.0f;
    if (route != routeCarrier)
        c = sineOf (phase[carrier], depth * m1);
    else if (frame.playing)
        c = sampler.carrierValue (settings, depth, m1, inc[carrier]);

    return hearModulators ? 3.0f * (m1 + m2) + 5.0f * c : 5.0f * c;
}
} // namespace Vespra
