#include "FmOsc.h"

#include "../../SampleFiles.h"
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
    // Octave offsets of Mod 1 and Mod 2 for FM types A to G.
    constexpr float mod1Offsets[7]{ 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 2.0f, 2.6666667f };
    constexpr float mod2Offsets[7]{ 0.0f, 1.0f, 2.0f, 1.0f, 2.0f, 2.0f, 0.0f };

    /** Free mode spreads the Tune knob over a wide range; Key keeps it fine. */
    constexpr float freeDetuneScale = 500.0f;

    bool isUsable (const SampleData* sample) noexcept
    {
        return sample != nullptr && sample->buffer.getNumSamples() >= 2;
    }

    constexpr double twoPi = 6.283185307179586;

    /** Sidebands this many modulator frequencies past the peak deviation are
        60 to 70 dB down, for the indices that the Depth knob reaches. */
    constexpr double sidebandTail = 3.0;

    /** Filled from this many samples back when oversampling starts: longer
        than all three filters' memory. */
    constexpr int primingSamples = 80;

    /** The least factor (2, 4 or 8) at which nothing up to edge folds below
        0.55 of the rate, where the filters' stopband starts; 1 when nothing
        reaches past half the rate, or when even 8 would not hold it (an
        operator far above the rate: what is heard is the fold itself). */
    int factorFor (double edge) noexcept
    {
        if (edge <= 0.5)
            return 1;
        for (const int f : { 2, 4, 8 })
            if (edge <= f - 0.55)
                return f;
        return 1;
    }
} // namespace

void FmOsc::reset() noexcept
{
    std::fill (std::begin (phase), std::end (phase), 0.0);
    factor = 1;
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

    const int lastFactor = factor;
    factor = chooseOversampling();
    if (factor != lastFactor && factor > 1)
        primeFilters();
}

int FmOsc::chooseOversampling() const noexcept
{
    // A sample in place of an operator runs at the rate.
    if (route != routeOff)
        return 1;
    // The peak instantaneous frequency of each operator's sine, in cycles
    // per sample, and a tail of sidebands past the carrier's.
    const double beta = twoPi * std::abs ((double) depth);
    const double mod2Rate = std::abs (inc[mod2]);
    const double mod1Peak = std::abs (inc[mod1]) + beta * mod2Rate;
    const double tail = depth == 0.0f ? 0.0 : sidebandTail * std::max (std::abs (inc[mod1]), mod2Rate);
    double edge = std::abs (inc[carrier]) + beta * mod1Peak + tail;
    if (hearModulators)
        edge = std::max ({ edge, mod1Peak + tail, mod2Rate });

    // Down again only with a tenth to spare, so that a sweep near a
    // boundary does not switch back and forth.
    const int wanted = factorFor (edge);
    return wanted < factor && factorFor (edge * 1.1) >= factor ? factor : wanted;
}

double FmOsc::filterDelay() const noexcept
{
    double delay = decltype (fromTwice)::delay;
    if (factor >= 4)
        delay += decltype (fromFourTimes)::delay / 2.0;
    if (factor >= 8)
        delay += decltype (fromEightTimes)::delay / 4.0;
    return delay;
}

float FmOsc::operatorChain (float carrierCycles, float mod1Cycles, float mod2Cycles) const noexcept
{
    const float m2 = FastSine::sinOfCycles (mod2Cycles);
    const float m1 = FastSine::sinOfCycles (mod1Cycles + depth * m2);
    const float c = FastSine::sinOfCycles (carrierCycles + depth * m1);
    return hearModulators ? 3.0f * (m1 + m2) + 5.0f * c : 5.0f * c;
}

void FmOsc::oversampledValues (int i, const double* lead, float* stream) const noexcept
{
    for (int j = 0; j < factor; ++j)
    {
        float at[3];
        for (int op = 0; op < 3; ++op)
        {
            const double ahead = lead[op] + inc[op] * j / factor;
            at[op] = cycles[op][i] + (float) (ahead - std::floor (ahead));
        }
        stream[j] = operatorChain (at[carrier], at[mod1], at[mod2]);
    }
}

float FmOsc::decimate (const float* stream) noexcept
{
    float halves[4];
    if (factor == 8)
    {
        for (int k = 0; k < 4; ++k)
            halves[k] = fromEightTimes.process (stream[2 * k], stream[2 * k + 1]);
        stream = halves;
    }
    float pair[2];
    if (factor >= 4)
    {
        for (int k = 0; k < 2; ++k)
            pair[k] = fromFourTimes.process (stream[2 * k], stream[2 * k + 1]);
        stream = pair;
    }
    return fromTwice.process (stream[0], stream[1]);
}

void FmOsc::primeFilters() noexcept
{
    fromTwice.reset();
    fromFourTimes.reset();
    fromEightTimes.reset();
    const double delay = filterDelay();
    float stream[8];
    for (int back = primingSamples; back > 0; --back)
    {
        // The phases (back - 1) samples before the last one played, run ahead.
        double lead[3];
        for (int op = 0; op < 3; ++op)
        {
            cycles[op][0] = (float) phase[op];
            lead[op] = inc[op] * (delay - (back - 1));
        }
        oversampledValues (0, lead, stream);
        decimate (stream);
    }
    for (int op = 0; op < 3; ++op)
        leadAtStart[op] = inc[op] * delay;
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

void FmOsc::runSilently (int n) noexcept
{
    advancePhases (n);
    // The filters' memory no longer follows the phases: fill it anew when heard.
    factor = 1;
}

void FmOsc::runModulators (const float* sampleMono, int n) noexcept
{
    advancePhases (n);
    // The oversampled chain works out its own modulators.
    if (factor > 1)
        return;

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

void FmOsc::renderOversampled (float* out, int n) noexcept
{
    // How far ahead of each phase the oversampled signal runs moves smoothly
    // from the last slice's to this one's, so that the phases never jump.
    const double delay = filterDelay();
    float stream[8];
    for (int i = 0; i < n; ++i)
    {
        const double share = (i + 1.0) / n;
        double lead[3];
        for (int op = 0; op < 3; ++op)
            lead[op] = leadAtStart[op] + (inc[op] * delay - leadAtStart[op]) * share;
        oversampledValues (i, lead, stream);
        out[i] = decimate (stream);
    }
    for (int op = 0; op < 3; ++op)
        leadAtStart[op] = inc[op] * delay;
}

void FmOsc::runCarrier (float* out, const float* sampledCarriers, int n) noexcept
{
    if (factor > 1)
    {
        renderOversampled (out, n);
        return;
    }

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
