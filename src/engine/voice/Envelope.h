#pragma once

#include "../Settings.h"

namespace Vespra
{
/** Attack-decay-sustain-release envelope with a linear attack and exponential
    decay and release, stepped once per sample. Levels run 0..1; the knob
    values that set it up are read only at note-on. */
struct Envelope
{
    enum State
    {
        Off = 0,
        Attack = 1,
        Decay = 2,
        Sustain = 3,
        Release = 4
    };

    int state = Off;
    float level = 0;
    float attackInc = 1; // level added per sample in Attack
    float decayCoef = 0; // per-sample factor of the distance to sustain in Decay
    float releaseCoef = 0; // per-sample factor of the level in Release
    float sustain = 1;

    /** Note-on: coefficients from the knobs, then Attack from the level where
        it stands (a retrigger does not jump back to 0). */
    void start (const EnvelopeSettings& knobs, float sampleRate) noexcept;

    /** Note-off: any stage but Off goes to Release. */
    void release() noexcept
    {
        if (state != Off)
            state = Release;
    }

    /** Silence at once: Off at level 0. */
    void reset() noexcept
    {
        state = Off;
        level = 0;
    }

    bool isOff() const noexcept { return state == Off; }

    /** Advances one sample and returns the new level. */
    float processSample() noexcept;

    /** Advances n samples, writing each new level: the same levels as n
        calls of processSample, without the work where the level holds
        (Sustain, Off). */
    void process (float* levels, int n) noexcept;
};
} // namespace Vespra
