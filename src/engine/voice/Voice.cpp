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

void Voice::render (float* busL, float* busR, int n, const Settings& settings, std::array<float, 4>& levels) noexcept
{
    if (!active)
        return;

    setUpSlice (settings, n);

    const auto& send = settings.send;
    float peaks[4]{};
    for (int i = 0; i < n; ++i)
    {
        float e[numEnvelopes];
        for (int k = 0; k < numEnvelopes; ++k)
            e[k] = env[k].step() * velScale[k] / 10.0f;

        const SampleFrame frame = sampler.nextFrame (settings, i);
        const float o1 = e[env1] * osc1.next();
        const float o2 = e[env2] * osc2.next (settings, frame, sampler);
        const float o3 = e[env3] * osc3.next();
        const float sL = e[sampleEnv] * frame.left;
        const float sR = e[sampleEnv] * frame.right;

        busL[i] += send[osc1Source][0] * o1 + send[osc2Source][0] * o2 + send[osc3Source][0] * o3 + send[samplerSource][0] * sL;
        busR[i] += send[osc1Source][1] * o1 + send[osc2Source][1] * o2 + send[osc3Source][1] * o3 + send[samplerSource][1] * sR;

        peaks[osc1Source] = std::max (peaks[osc1Source], std::abs (o1));
        peaks[osc2Source] = std::max (peaks[osc2Source], std::abs (o2));
        peaks[osc3Source] = std::max (peaks[osc3Source], std::abs (o3));
        peaks[samplerSource] = std::max ({ peaks[samplerSource], std::abs (sL), std::abs (sR) });
    }

    time += n / sampleRate;
    for (int k = 0; k < 4; ++k)
        levels[(size_t) k] = std::max (levels[(size_t) k], peaks[k]);

    if (allEnvelopesOff())
        stop();
}
} // namespace Vespra
