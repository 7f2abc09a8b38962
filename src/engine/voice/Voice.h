#pragma once

#include "../Settings.h"
#include "../oscillators/FmOsc.h"
#include "../oscillators/HarmonicsOsc.h"
#include "../oscillators/NoiseTones.h"
#include "../oscillators/SliceBuffer.h"
#include "../sampler/SamplerPart.h"
#include "../sampler/StretchState.h"
#include "Envelope.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Vespra
{
/** One of the engine's eight fixed voices: a note with its four envelopes,
    its place in the three sequencers, its three oscillators and its sampler
    part. Rendered in slices of at most 32 frames, adding into the two buses.
    Audio thread only after prepare; never copied or moved. */
struct Voice
{
    enum EnvelopeIndex
    {
        env1 = 0,
        env2 = 1,
        env3 = 2,
        sampleEnv = 3
    };
    enum Source
    {
        osc1Source = 0,
        osc2Source = 1,
        osc3Source = 2,
        samplerSource = 3
    };
    static constexpr int numEnvelopes = numSources; // one per source
    static constexpr int numSequencers = 3;
    static constexpr int maxSliceFrames = Vespra::maxSliceFrames;

    Voice();
    ~Voice();
    Voice (const Voice&) = delete;
    Voice& operator= (const Voice&) = delete;

    double sampleRate = 44100.0;
    bool active = false; // sounding: key held or envelopes releasing
    bool gate = false; // key held
    int note = 60;
    float velocity = 10; // knob scale 0..10
    uint32_t age = 0; // the engine's note count at this voice's last note-on
    double time = 0; // seconds since the last note-on, counted in slices
    Envelope env[numEnvelopes];
    float velScale[numEnvelopes]{}; // each envelope's output scale, 0..10
    int seqStep[numSequencers]{};
    float seqPitch[numSequencers]{}; // glided sequencer offsets, octaves
    HarmonicsOsc osc1;
    FmOsc osc2;
    NoiseTones osc3;
    std::unique_ptr<StretchState> stretch;
    SamplerPart sampler;
    float env1Out = 0; // Env 1's output (0..10) at the start of the slice

    /** Sets the rate, prepares the stretcher and clears the voice. The
        voice's index among voiceCount seeds its noise and sets where its
        stretcher's intervals fall, so that voices started together do not
        transform in the same slice. Never while audio runs. */
    void prepare (double newSampleRate, int index, int voiceCount);

    /** Note-on set-up with velocity on the knob scale and the engine's note
        count as age; globalSteps are the sequencers' shared steps. A voice
        still active keeps its phases, filters and glides. */
    void start (int newNote, float newVelocity, uint32_t newAge, const Settings& settings, const int* globalSteps) noexcept;

    /** Note-off: the key is up and the envelopes release. */
    void release() noexcept;

    /** Falls silent at once. */
    void stop() noexcept;

    /** Adds one slice of n (1..32) frames into the buses and raises the
        per-source peaks (index Source). An inactive voice returns at once. */
    void render (float* busL, float* busR, int n, const Settings& settings, std::array<float, numSources>& levels) noexcept;

    /** render in three steps, between which the engine steps the Osc 2
        phases and the Osc 3 of every sounding voice together: beginSlice sets
        the slice up and runs the envelopes; renderSources renders all
        sources but Osc 3 and returns where Osc 3's slice goes; finishSlice
        mixes the slice into the buses. Only for an active voice. */
    void beginSlice (int n, const Settings& settings) noexcept;
    float* renderSources (int n, const Settings& settings) noexcept;
    void finishSlice (float* busL, float* busR, int n, const Settings& settings, std::array<float, numSources>& levels) noexcept;

    float envelopeOutput (int e) const noexcept { return env[e].level * velScale[e]; }

private:
    /** One slice's signals, each source and envelope over the whole slice: the
        per-sample work runs source by source, in loops that vectorise. */
    struct SliceSignals
    {
        SliceBuffer envelope[numEnvelopes]; // outputs / 10: 0..1
        SliceBuffer source[numSources]; // before their envelopes; the sampler's left side
        SliceBuffer sampleRight;
        SliceBuffer sampleMono;
        SliceBuffer sampledCarrier; // the FM Carrier route's values
    };
    SliceSignals sliceSignals;
    struct MixSlice;

    void glideSequencers (const Settings& settings) noexcept;
    void setUpSlice (const Settings& settings, int n) noexcept;
    void runEnvelopes (SliceSignals& signals, int n) noexcept;
    void runSamplerAndFm (SliceSignals& signals, const Settings& settings, int n) noexcept;
    void runOsc1 (SliceSignals& signals, int n) noexcept;
    void mix (const SliceSignals& signals, float* busL, float* busR, int n, const Settings& settings, std::array<float, numSources>& levels) const noexcept;
    PitchContext pitchContext() const noexcept { return { note, seqPitch, sampleRate }; }
    bool allEnvelopesOff() const noexcept;
};
} // namespace Vespra
