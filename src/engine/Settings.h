#pragma once

#include <atomic>

namespace Vespra
{
struct SampleData;
class SharedPriming;

/** The sound sources of a voice: Osc 1, Osc 2, Osc 3 and the sampler. Each
    has its own envelope, sends and level meter, indexed in that order. */
constexpr int numSources = 4;

struct EnvelopeSettings
{
    float attack = 0, decay = 0, sustain = 0, release = 0; // knob values
};

struct SequencerSettings
{
    float steps[8]{}; // octaves, quantised to semitones
    float amount = 0;
    bool syncStart = false;
    bool timed = false;
    float glideHz = 0;
    float timedLength = 0; // seconds
};

/** The per-block snapshot of the parameters the voices and clocks read, in
    engine units. Audio thread only. */
struct Settings
{
    double sampleRate = 44100.0;
    float bend = 0;
    float osc1Octave = 0;
    float harm[8]{};
    float harmEnv[8]{};
    bool osc1Sync = false;
    float syncPitch = 0;
    float envSync = 0;
    float osc2Octave = 0;
    float fmDepth = 0;
    float fmDetune = 0;
    float fmFreq = 0;
    float fmSweep = 0;
    int fmType = 0;
    bool fmFix = false;
    int fmSampleRoute = 0;
    float noiseCutoff = 0;
    float resPitch[3]{};
    float resLevel[3]{};
    EnvelopeSettings env[numSources];
    float envVelocity[numSources]{};
    float send[numSources][2]{}; // to bus L and bus R
    SequencerSettings seq[3];
    const SampleData* sample = nullptr;
    const SharedPriming* priming = nullptr; // Keep Length's note-on priming for the sample, when built
    float smpPitch = 0;
    int smpRoot = 60;
    int smpLoop = 0;
    int smpSeq = 0;
    bool smpKeyTrack = true;
    bool smpReverse = false;
    bool smpKeepLength = false;
    bool smpFormants = true;
    float smpStart = 0;
    float smpEnd = 1;
    float normGain = 1;

    /** Rebuilds every field from the raw parameter values (display units,
        indexed as the parameter table), each read once. Audio thread. */
    void update (const std::atomic<float>* const* params, double newSampleRate, float pitchBend, const SampleData* currentSample) noexcept;
};
} // namespace Vespra
