#include "Voice.h"

#include "../Pitch.h"
#include "../filters/Dispatch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Vespra
{
Voice::Voice()
    : stretch (std::make_unique<StretchState>()), sampler (*stretch) {}

Voice::~Voice() = default;

void Voice::prepare (double newSampleRate, int index, int voiceCount)
{
    sampleRate = newSampleRate;
    stretch->setIntervalPhase ((double) index / voiceCount);
    stretch->prepare (newSampleRate);
    stop();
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
        osc3.reset();
        env1Out = 0;
    }

    sampler.noteOn (settings, pitchContext());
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
        e.reset();
    osc3.reset();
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
    sampler.startSlice (settings, pitchContext(), n);
}

bool Voice::allEnvelopesOff() const noexcept
{
    return std::all_of (std::begin (env), std::end (env), [] (const Envelope& e)
                        { return e.isOff(); });
}

namespace
{
    /** Every value is +0: the source that it scales is not heard. Bits ORed
        together, which vectorises; -0 and NaN count as heard. */
    bool isSilent (const float* envelope, int n) noexcept
    {
        uint32_t bits = 0;
        for (int i = 0; i < n; ++i)
        {
            uint32_t valueBits;
            std::memcpy (&valueBits, envelope + i, sizeof (valueBits));
            bits |= valueBits;
        }
        return bits == 0;
    }

    /** When the envelope is 0 throughout the slice, the oscillator only moves
        its phases on and its output is zeros: exactly what the envelope would
        make of its finite values. Returns whether it did so. */
    template <typename Oscillator>
    bool skippedAsSilent (Oscillator& osc, const float* envelope, float* out, int n) noexcept
    {
        if (!isSilent (envelope, n))
            return false;
        osc.runSilently (n);
        std::fill (out, out + n, 0.0f);
        return true;
    }

    /** Halves each row, keeping the larger of each pair, until each row's
        largest value stands first. The widths are constants, so that each
        step is a few vector instructions. */
    template <int width, size_t rows>
    void keepLargerHalves (float (&values)[rows][maxSliceFrames]) noexcept
    {
        for (auto& row : values)
            for (int i = 0; i < width; ++i)
                row[i] = std::max (row[i], row[i + width]);
        if constexpr (width > 1)
            keepLargerHalves<width / 2> (values);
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

    // A part that does not play gives silent frames (see nextFrame) and a
    // carrier of 0: no need to ask frame by frame.
    if (!sampler.hasSample || settings.sample == nullptr)
    {
        for (float* silent : { signals.source[samplerSource], signals.sampleRight, signals.sampleMono, signals.sampledCarrier })
            std::fill (silent, silent + n, 0.0f);
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            const SampleFrame frame = sampler.nextFrame (settings, i);
            signals.source[samplerSource][i] = frame.left;
            signals.sampleRight[i] = frame.right;
            signals.sampleMono[i] = frame.mono;
            if (sampleIsCarrier)
                signals.sampledCarrier[i] = osc2.sampledCarrier (settings, frame, sampler, i);
        }
    }

    float* out = signals.source[osc2Source];
    if (!osc2.readsTheSample() && skippedAsSilent (osc2, signals.envelope[env2], out, n))
        return;
    if (!sampleIsCarrier)
        osc2.runModulators (signals.sampleMono, n);
    osc2.runCarrier (out, signals.sampledCarrier, n);
}

void Voice::runOsc1 (SliceSignals& signals, int n) noexcept
{
    float* out = signals.source[osc1Source];
    if (!skippedAsSilent (osc1, signals.envelope[env1], out, n))
        osc1.process (out, n);
}

/** The loop of mix: the signals after their envelopes into the buses, and
    their magnitudes for the peaks (a NaN counts as 0; the sampler's right
    side kept apart). */
struct Voice::MixSlice
{
    static constexpr int sampleRightPeak = numEnvelopes;
    using Magnitudes = float[numEnvelopes + 1][maxSliceFrames];

    static VESPRA_LANES_INLINE void run (const SliceSignals* signals, const Settings* settings, float* busL, float* busR, Magnitudes* magnitudesOut, int n) noexcept
    {
        // Into locals first, which nothing else can touch, so that the loop
        // vectorises; the buses may be one and the same.
        Magnitudes magnitudes;
        SliceBuffer left, right;
        const auto keepMagnitude = [&magnitudes] (int k, int i, float x)
        {
            const float magnitude = std::abs (x);
            magnitudes[k][i] = magnitude > 0.0f ? magnitude : 0.0f;
        };

        const auto& e = signals->envelope;
        const auto& x = signals->source;
        float send[numSources][2];
        std::memcpy (send, settings->send, sizeof (send));
        for (int i = 0; i < n; ++i)
        {
            const float o1 = e[env1][i] * x[osc1Source][i];
            const float o2 = e[env2][i] * x[osc2Source][i];
            const float o3 = e[env3][i] * x[osc3Source][i];
            const float sL = e[sampleEnv][i] * x[samplerSource][i];
            const float sR = e[sampleEnv][i] * signals->sampleRight[i];

            left[i] = send[osc1Source][0] * o1 + send[osc2Source][0] * o2 + send[osc3Source][0] * o3 + send[samplerSource][0] * sL;
            right[i] = send[osc1Source][1] * o1 + send[osc2Source][1] * o2 + send[osc3Source][1] * o3 + send[samplerSource][1] * sR;

            keepMagnitude (osc1Source, i, o1);
            keepMagnitude (osc2Source, i, o2);
            keepMagnitude (osc3Source, i, o3);
            keepMagnitude (samplerSource, i, sL);
            keepMagnitude (sampleRightPeak, i, sR);
        }
        for (int i = 0; i < n; ++i)
            busL[i] += left[i];
        for (int i = 0; i < n; ++i)
            busR[i] += right[i];
        for (int k = 0; k <= sampleRightPeak; ++k)
            std::copy (magnitudes[k], magnitudes[k] + n, (*magnitudesOut)[k]);
    }
};

void Voice::mix (const SliceSignals& signals, float* busL, float* busR, int n, const Settings& settings, std::array<float, numSources>& levels) const noexcept
{
    MixSlice::Magnitudes magnitudes{};
    Dispatch::runWidest<MixSlice> (&signals, &settings, busL, busR, &magnitudes, n);

    keepLargerHalves<maxSliceFrames / 2> (magnitudes);

    for (int k = 0; k < numEnvelopes; ++k)
        levels[(size_t) k] = std::max (levels[(size_t) k], magnitudes[k][0]);
    levels[(size_t) samplerSource] = std::max (levels[(size_t) samplerSource], magnitudes[MixSlice::sampleRightPeak][0]);
}

void Voice::beginSlice (int n, const Settings& settings) noexcept
{
    setUpSlice (settings, n);
    runEnvelopes (sliceSignals, n);
}

float* Voice::renderSources (int n, const Settings& settings) noexcept
{
    // Sample by sample the order is envelopes, sampler frame, Osc 1, Osc 2,
    // Osc 3, mix; only the sampler and Osc 2 depend on each other, so the
    // others run a slice at a time.
    runSamplerAndFm (sliceSignals, settings, n);
    runOsc1 (sliceSignals, n);
    return sliceSignals.source[osc3Source];
}

void Voice::finishSlice (float* busL, float* busR, int n, const Settings& settings, std::array<float, numSources>& levels) noexcept
{
    mix (sliceSignals, busL, busR, n, settings, levels);

    time += n / sampleRate;
    if (allEnvelopesOff())
        stop();
}

void Voice::render (float* busL, float* busR, int n, const Settings& settings, std::array<float, numSources>& levels) noexcept
{
    if (!active)
        return;

    beginSlice (n, settings);
    osc3.process (renderSources (n, settings), n);
    finishSlice (busL, busR, n, settings, levels);
}
} // namespace Vespra
