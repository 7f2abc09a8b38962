#include "FmOsc.h"

#include "../Pitch.h"
#include "../filters/Dispatch.h"
#include "../filters/Float4.h"
#include "../sampler/SampleData.h"
#include "FastSine.h"
#include "Oversampling.h"
#include "Phase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

    /** Past the peak deviation the sidebands fall 100 dB below the whole
        within (sidebandTail + sidebandTailPerDepth x depth) times the faster
        modulator's frequency, depth being FM Depth / 10: chained modulators
        spread each other's sidebands, the further the deeper they go.
        Fitted to the spectra of the chain over the seven types, modulators
        from a quarter of the carrier's frequency to 16 times it, and the
        Depth knob's whole range. */
    constexpr double sidebandTail = 4.0;
    constexpr double sidebandTailPerDepth = 45.0;

    /** The least factor (2, 4 or 8) at which nothing up to edge (cycles per
        sample) folds below half the rate, where the filters' stopband
        starts, or 8 when none holds it all; 1 when nothing reaches past half
        the rate. */
    int factorFor (double edge) noexcept
    {
        if (edge <= 0.5)
            return 1;
        for (const int f : { 2, 4 })
            if (edge <= f - 0.5)
                return f;
        return Downsampler::maxFactor;
    }

    /** sin (2 pi phases[i]) into out, or with modulation, of
        phases[i] + depth x modulation[i]. */
    struct Sines
    {
        static VESPRA_LANES_INLINE void run (const float* phases, float* out, int n) noexcept
        {
            for (int i = 0; i < n; ++i)
                out[i] = FastSine::sinOfCycles (phases[i]);
        }
    };

    struct ModulatedSines
    {
        static VESPRA_LANES_INLINE void run (const float* phases, float depth, const float* modulation, float* out, int n) noexcept
        {
            for (int i = 0; i < n; ++i)
                out[i] = FastSine::sinOfCycles (phases[i] + depth * modulation[i]);
        }
    };

    /** An operator this fast (cycles per sample), at or past the Nyquist
        frequency of eight times the rate, folds at any factor: what is heard
        of it is the fold itself, played at the rate. */
    constexpr double beyondEveryFactor = 0.5 * Downsampler::maxFactor;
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
    if (Oversampling::highestEverywhere.load (std::memory_order_relaxed))
        return Downsampler::maxFactor;
    if (std::max ({ std::abs (inc[carrier]), std::abs (inc[mod1]), std::abs (inc[mod2]) }) >= beyondEveryFactor)
        return 1;
    // The peak instantaneous frequency of each operator's sine, in cycles
    // per sample, and a tail of sidebands past the carrier's.
    const double beta = twoPi * std::abs ((double) depth);
    const double mod2Rate = std::abs (inc[mod2]);
    const double mod1Peak = std::abs (inc[mod1]) + beta * mod2Rate;
    const double tail = depth == 0.0f ? 0.0 : (sidebandTail + sidebandTailPerDepth * std::abs ((double) depth)) * std::max (std::abs (inc[mod1]), mod2Rate);
    double edge = std::abs (inc[carrier]) + beta * mod1Peak + tail;
    if (hearModulators)
        edge = std::max ({ edge, mod1Peak + tail, mod2Rate });

    // Down again only with a tenth to spare, so that a sweep near a
    // boundary does not switch back and forth.
    const int wanted = factorFor (edge);
    return wanted < factor && factorFor (edge * 1.1) >= factor ? factor : wanted;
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

void FmOsc::primeFilters() noexcept
{
    downsampler.reset();
    const double delay = Downsampler::delay (factor);
    for (int op = 0; op < 3; ++op)
        cycles[op][0] = (float) phase[op];

    // The samples before the last one played, oldest first, a slice at a time.
    float stream[Downsampler::maxFactor * maxSliceFrames];
    SliceBuffer discarded;
    for (int back = Downsampler::memory; back > 0; back -= maxSliceFrames)
    {
        const int count = std::min (back, maxSliceFrames);
        for (int k = 0; k < count; ++k)
        {
            const int before = back - 1 - k;
            double lead[3];
            for (int op = 0; op < 3; ++op)
                lead[op] = inc[op] * (delay - before);
            oversampledValues (0, lead, stream + k * factor);
        }
        downsampler.process (stream, discarded, count, factor);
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

void FmOsc::advancePhasesOnce (int n) noexcept
{
    if (!advancedAhead)
        advancePhases (n);
    advancedAhead = false;
}

namespace
{
    constexpr int maxChains = 3 * FmOsc::maxTogether; // one per operator

    /** Every chain's phases over n samples, as Phase::wrap steps them where
        phase and increment lie within a cycle: their sum stays below 2, and
        x - 0 is x. */
    struct PhaseChains
    {
#if defined(__GNUC__)
        using Double4 = double __attribute__ ((vector_size (32)));
        static constexpr int vectors = maxChains / 4;

        static VESPRA_LANES_INLINE void run (double* phases, const double* incs, float (*cycles)[maxChains], int n) noexcept
        {
            Double4 current[vectors], step[vectors];
            std::memcpy (current, phases, sizeof (current));
            std::memcpy (step, incs, sizeof (step));
            const Double4 one{ 1.0, 1.0, 1.0, 1.0 }, zero{};
            for (int i = 0; i < n; ++i)
                for (int v = 0; v < vectors; ++v)
                {
                    const Double4 x = current[v] + step[v];
                    current[v] = x - (x >= one ? one : zero);
                    const Float4 single = __builtin_convertvector(current[v], Float4);
                    std::memcpy (cycles[i] + 4 * v, &single, sizeof (single));
                }
            std::memcpy (phases, current, sizeof (current));
        }
#else
        static void run (double* phases, const double* incs, float (*cycles)[maxChains], int n) noexcept
        {
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < maxChains; ++c)
                {
                    const double x = phases[c] + incs[c];
                    phases[c] = x - (x >= 1.0 ? 1.0 : 0.0);
                    cycles[i][c] = (float) phases[c];
                }
        }
#endif
    };

    bool withinACycle (double x) noexcept
    {
        return x >= 0.0 && x < 1.0;
    }
} // namespace

void FmOsc::advanceTogether (FmOsc* const* oscillators, int count, int n) noexcept
{
    double phases[maxChains]{}, incs[maxChains]{};
    bool wrapsOnce = true;
    for (int k = 0; k < count; ++k)
        for (int op = 0; op < 3; ++op)
        {
            phases[3 * k + op] = oscillators[k]->phase[op];
            incs[3 * k + op] = oscillators[k]->inc[op];
            wrapsOnce = wrapsOnce && withinACycle (oscillators[k]->phase[op]) && withinACycle (oscillators[k]->inc[op]);
        }

    if (!wrapsOnce)
    {
        for (int k = 0; k < count; ++k)
            oscillators[k]->advancePhases (n);
    }
    else
    {
        float cycles[maxSliceFrames][maxChains];
        Dispatch::runWidest<PhaseChains> (phases, incs, cycles, n);
        for (int k = 0; k < count; ++k)
            for (int op = 0; op < 3; ++op)
            {
                FmOsc& osc = *oscillators[k];
                osc.phase[op] = phases[3 * k + op];
                for (int i = 0; i < n; ++i)
                    osc.cycles[op][i] = cycles[i][3 * k + op];
            }
    }
    for (int k = 0; k < count; ++k)
        oscillators[k]->advancedAhead = true;
}

void FmOsc::runSilently (int n) noexcept
{
    advancePhasesOnce (n);
    // The filters' memory no longer follows the phases: fill it anew when heard.
    factor = 1;
}

void FmOsc::runModulators (const float* sampleMono, int n) noexcept
{
    advancePhasesOnce (n);
    // The oversampled chain works out its own modulators.
    if (factor > 1)
        return;

    if (route == routeMod2)
        std::copy (sampleMono, sampleMono + n, mod2Out);
    else
        Dispatch::runWidest<Sines> (cycles[mod2], mod2Out, n);

    if (route == routeMod1)
        std::copy (sampleMono, sampleMono + n, mod1Out);
    else
        Dispatch::runWidest<ModulatedSines> (cycles[mod1], depth, mod2Out, mod1Out, n);
}

void FmOsc::renderOversampled (float* out, int n) noexcept
{
    // How far ahead of each phase the oversampled signal runs moves smoothly
    // from the last slice's to this one's, so that the phases never jump.
    const double delay = Downsampler::delay (factor);
    float stream[Downsampler::maxFactor * maxSliceFrames];
    for (int i = 0; i < n; ++i)
    {
        const double share = (i + 1.0) / n;
        double lead[3];
        for (int op = 0; op < 3; ++op)
            lead[op] = leadAtStart[op] + (inc[op] * delay - leadAtStart[op]) * share;
        oversampledValues (i, lead, stream + i * factor);
    }
    downsampler.process (stream, out, n, factor);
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
        Dispatch::runWidest<ModulatedSines> (cycles[carrier], depth, mod1Out, carrierOut, n);

    if (hearModulators)
        for (int i = 0; i < n; ++i)
            out[i] = 3.0f * (mod1Out[i] + mod2Out[i]) + 5.0f * carrierOut[i];
    else
        for (int i = 0; i < n; ++i)
            out[i] = 5.0f * carrierOut[i];
}
} // namespace Vespra
