#pragma once

#include "../Settings.h"
#include "SampleReader.h"
#include "SampleRegion.h"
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

/** The pitch context that a voice hands its sampler, from which the sampler
    sets its pitch and its read rate. */
struct PitchContext
{
    int note;
    const float* seqPitch; // the voice's three glided sequencer offsets, octaves
    double sampleRate;
};

/** A voice's fourth source: the current sample between its markers, forward
    or reversed, once or looped. In tape mode it is read at a rate that follows
    the pitch (Catmull-Rom between frames), so a higher note is shorter; in
    Keep Length mode it is read at its natural rate through the voice's
    stretcher, which transposes it, so every note lasts as long as the
    recording. Audio thread only. */
class SamplerPart
{
public:
    explicit SamplerPart (StretchState& voiceStretcher) noexcept
        : stretch (voiceStretcher) {}

    /** Note-on, after the voice's envelopes and sequencer state are set: the
        part starts when a sample of at least two frames is loaded, in the mode
        that Sample Keep Length chooses, and a Keep Length note primes the
        stretcher here. */
    void noteOn (const Settings& settings, const PitchContext& pitch) noexcept;

    /** Once per slice of n frames, before its samples: the tape step, or the
        stretcher's n frames. */
    void startSlice (const Settings& settings, const PitchContext& pitch, int n) noexcept;

    /** Frame i of the current slice (before the sample envelope and sends).
        Inline, so that a voice whose sampler is silent pays only the test. */
    SampleFrame nextFrame (const Settings& settings, int i) noexcept
    {
        if (!hasSample || settings.sample == nullptr)
            return {};
        return playingFrame (settings, i);
    }

    /** The carrier of the FM Sample Carrier route for the frame just read:
        depth is FM Depth / 10, mod1 the Mod 1 value, carrierInc the carrier's
        phase increment per sample. */
    float carrierValue (const Settings& settings, float depth, float mod1, double carrierInc) noexcept;

    /** Silences the part until the next note-on. */
    void stop() noexcept { hasSample = false; }

    bool hasSample = false; // the part sounds for this note
    bool keepLength = false; // this note plays through the stretcher

private:
    void startStretching (const Settings& settings, const PitchContext& pitch, const SampleData& sample) noexcept;
    SampleFrame playingFrame (const Settings& settings, int i) noexcept;
    StereoValue nextTapeValue() noexcept;

    StretchState& stretch;
    double samplePos = 0; // tape read position, sample frames
    double sampleStep = 0; // tape frames per output frame, set each slice
    int direction = 1;

    // The slice's view of the sample, rebuilt with every slice that plays.
    SampleReader reader;
    SampleRegion region;
    double lastReadPos = 0; // where the tape frame just played was read
    float lastMono = 0; // the mono value of the frame just played
};
} // namespace Vespra
