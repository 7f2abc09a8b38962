#include "Voice.h"

#include "../Pitch.h"

#include <algorithm>
#include <cmath>

namespace Vespra
{
Voice::Voice()
    : stretch (std::make_unique<StretchState>()), sampler (*stretch) {}

Voice::~Voice() = default;

void Voice::prepare (double newSampleRate, int index)
{
    sampleRate = newSampleRate;
    stretch->prepare (newSampleRate);
    active = false;
    gate = false;
    for (auto& e : env)
        e.stop();
    sampler.stop();
    osc3.prepare (index);
}

void Voice::start (int newNote, float newVelocity, uint32_t newAge, const Settings& settings, const int* globalSteps) noexcept
{
    velocity = newVelocity;
    note = newNote;
    age = newAge;

    const bool wasActive = active;
    active = true;
    gate = true;
    time = 0;

    for (int e = 0; e < numEnvelopes; ++e)
    {
        const float knob = settings.envVelocity[e];
        velScale[e] = knob + (10.0f - knob) * velocity / 10.0f;
        env[e].start (settings.env[e], (float) sampleRate);
    }

    for (int s = 0; s < numSequencers; ++s)
        seqStep[s] = settings.seq[s].syncStart ? 0 : globalSteps[s];

    if (!wasActive)
    {
        // A fresh note starts on its step, without gliding from an old note.
        for (int s = 0; s < numSequencers; ++s)
            seqPitch[s] = settings.seq[s].steps[seqStep[s]] * settings.seq[s].amount;
        osc1.reset();
        osc2.reset();
        osc3.clearFilters();
        env1Out = 0;
    }

    sampler.noteOn (settings, samplerVoice());
}

void Voice::release() noexcept
{
    gate = false;
    for (auto& e : env)
        e.release();
}

void Voice::stop() noexcept
{
    active = false;
    gate = false;
    for (auto& e : env)
        e.stop();
    osc3.clearFilters();
    sampler.stop();
}

void Voice::glideSequencers (const Settings& settings) noexcept
{
    constexpr float twoPi = 6.2831853f;
    // One glide step per slice, whatever the slice's length.
    const float controlRate = (float) sampleRate / (float) maxSliceFrames;
    for (int s = 0; s < numSequencers; ++s)
    {
        const auto& seq = settings.seq[s];
        const float target = seq.steps[seqStep[s]] * seq.amount;
        const float a = std::exp (-twoPi * std::min (seq.glideHz, 0.45f * controlRate) / controlRate);
        seqPitch[s] = (seqPitch[s] - target) * a + target;
    }
}

void Voice::setUpSlice (const Settings& settings, int n) noexcept
{
    glideSequencers (settings);
    env1Out = envelopeOutput (env1);

    const float pitch = Pitch::ofNote (note) + settings.bend;
    osc1.setUp (settings, pitch + seqPitch[0], env1Out, sampleRate);
    osc2.setUp (settings, pitch + seqPitch[1], envelopeOutput (env2), sampleRate);
    osc3.setUp (settings, pitch + seqPitch[2], (float) sampleRate);
    sampler.startSlice (settings, samplerVoice(), n);
}

bool Voice::allEnvelopesOff() const noexcept
{
    return std::all_of (std::begin (env), std::end (env), [] (const Envelope& e)
                        { return e.isOff(); });
}

/** One slice's signals, each source and envelope over the whole slice: the
    per-sample work runs source by source, in loops that vectorise. */
struct Voice::SliceSignals
{
    SliceBuffer envelope[numEnvelopes]; // outputs / 10: 0..1
    SliceBuffer source[numEnvelopes]; // the oscillators' outputs, then after their envelopes
    SliceBuffer sampleRight; // source[samplerSource] holds the left side
    SliceBuffer sampleMono;
    SliceBuffer sampledCarrier; // the FM Carrier route's values
};

namespace
{
    /** The largest magnitude of n values (a NaN counts as 0): the magnitudes
        of a whole slice, halved in width step by step, which vectorises. */
    float peakOf (const float* x, int n) noexcept
    {
        SliceBuffer magnitudes{};
        for (int i = 0; i < n; ++i)
        {
            const float magnitude = std::abs (x[i]);
            magnitudes[i] = magnitude > 0.0f ? magnitude : 0.0f;
        }
        for (int width = maxSliceFrames / 2; width >= 1; width /= 2)
            for (int i = 0; i < width; ++i)
                magnitudes[i] = std::max (magnitudes[i], magnitudes[i + width]);
        return magnitudes[0];
    }
} // namespace

void Voice::runEnvelopes (SliceSignals& signals, int n) noexcept
{
    // The envelopes are independent of each other and of the sources, so
    // each may take its whole slice in turn.
    for (int k = 0; k < numEnvelopes; ++k)
    {
        float* e = signals.envelope[k];
        env[k].process (e, n);
        for (int i = 0; i < n; ++i)
            e[i] = e[i] * velScale[k] / 10.0f;
    }
}

void Voice::runSamplerAndFm (SliceSignals& signals, const Settings& settings, int n) noexcept
{
    // The sampler reads its frames in order. The Carrier route asks it for the
    // carrier right after each frame, with Mod 1's value; the Mod 1 and Mod 2
    // routes need the slice's frames before the modulators.
    const bool sampleIsCarrier = osc2.carriesTheSample();
    if (sampleIsCarrier)
        osc2.runModulators (nullptr, n);

    for (int i = 0; i < n; ++i)
    {
        const SampleFrame frame = sampler.nextFrame (settings, i);
        signals.source[samplerSource][i] = frame.left;
        signals.sampleRight[i] = frame.right;
        signals.sampleMono[i] = frame.mono;
        if (sampleIsCarrier)
            signals.sampledCarrier[i] = osc2.sampledCarrier (settings, frame, sampler, i);
    }

    if (!sampleIsCarrier)
        osc2.runModulators (signals.sampleMono, n);
    osc2.runCarrier (signals.source[osc2Source], signals.sampledCarrier, n);
}

void Voice::mix (SliceSignals& signals, float* busL, float* busR, int n, const Settings& settings, std::array<float, 4>& levels) const noexcept
{
    // Each source after its envelope; the sampler's right side goes with its left.
    for (int k = 0; k < numEnvelopes; ++k)
        for (int i = 0; i < n; ++i)
            signals.source[k][i] = signals.envelope[k][i] * signals.source[k][i];
    for (int i = 0; i < n; ++i)
        signals.sampleRight[i] = signals.envelope[sampleEnv][i] * signals.sampleRight[i];

    const auto& send = settings.send;
    const float* o1 = signals.source[osc1Source];
    const float* o2 = signals.source[osc2Source];
    const float* o3 = signals.source[osc3Source];
    const float* sL = signals.source[samplerSource];
    const float* sR = signals.sampleRight;
    for (int i = 0; i < n; ++i)
        busL[i] += send[osc1Source][0] * o1[i] + send[osc2Source][0] * o2[i] + send[osc3Source][0] * o3[i] + send[samplerSource][0] * sL[i];
    for (int i = 0; i < n; ++i)
        busR[i] += send[osc1Source][1] * o1[i] + send[osc2Source][1] * o2[i] + send[osc3Source][1] * o3[i] + send[samplerSource][1] * sR[i];

    // The peaks are of the signals after their envelopes, before the sends.
    for (int k = 0; k < numEnvelopes; ++k)
        levels[(size_t) k] = std::max (levels[(size_t) k], peakOf (signals.source[k], n));
    levels[(size_t) samplerSource] = std::max (levels[(size_t) samplerSource], peakOf (sR, n));
}

void Voice::render (float* busL, float* busR, int n, const Settings& settings, std::array<float, 4>& levels) noexcept
{
    if (!active)
        return;

    setUpSlice (settings, n);

    // Sample by sample the order is envelopes, sampler frame, Osc 1, Osc 2,
    // Osc 3, mix; only the sampler and Osc 2 depend on each other, so the
    // others run a slice at a time.
    SliceSignals signals;
    runEnvelopes (signals, n);
    runSamplerAndFm (signals, settings, n);
    osc1.process (signals.source[osc1Source], n);
    osc3.process (signals.source[osc3Source], n);
    mix (signals, busL, busR, n, settings, levels);

    time += n / sampleRate;
    if (allEnvelopesOff())
        stop();
}
} // namespace Vespra
