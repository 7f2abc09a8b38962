#pragma once

#include "../Settings.h"
#include "StretchState.h"

namespace Vespra
{
/** One sample frame of a voice's sampler part: its left and right values, and
    the mono value that the FM Mod 1 and Mod 2 routes use. All 0 while the part
    does not play. */
struct SampleFrame
{
    float left = 0, right = 0, mono = 0;
    bool playing = false;
};

/** What the sampler reads from its voice to set its pitch and rate. */
struct SamplerVoice
{
    int note;
    const float* seqPitch; // the voice's three glided sequencer offsets, octaves
    double sampleRate;
};

/** A voice's fourth source: the current sample played like tape, or through
    the voice's stretcher in Keep Length mode. Audio thread only.

    This part is silent until the sampler is built into it; the voice already
    calls it at every place where the sampler acts. */
class SamplerPart
{
public:
    explicit SamplerPart (StretchState& voiceStretcher) noexcept
        : stretch (voiceStretcher) {}

    /** Note-on, after the voice's envelopes and sequencer state are set. */
    void noteOn (const Settings& settings, const SamplerVoice& voice) noexcept;

    /** Once per slice of n frames, before its samples. */
    void startSlice (const Settings& settings, const SamplerVoice& voice, int n) noexcept;

    /** Frame i of the current slice (before the sample envelope and sends). */
    SampleFrame nextFrame (const Settings& settings, int i) noexcept;

    /** The carrier of the FM Sample Carrier route for the frame just read:
        depth is FM Depth / 10, mod1 the Mod 1 value, carrierInc the carrier's
        phase increment per sample. */
    float carrierValue (const Settings& settings, float depth, float mod1, double carrierInc) noexcept;

    /** Silences the part until the next note-on. */
    void stop() noexcept { hasSample = false; }

    bool hasSample = false; // the part sounds for this note
    bool keepLength = false; // this note plays through the stretcher

private:
    StretchState& stretch;
};
} // namespace Vespra
