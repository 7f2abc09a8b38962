#pragma once

namespace Vespra
{
/** Attack-decay-sustain-release envelope with a linear attack and exponential
    decay and release, stepped once per sample. */
struct Envelope
{
    enum State { Off = 0, Attack = 1, Decay = 2, Sustain = 3, Release = 4 };

    int state = Off;
    float level = 0;
    float attackInc = 1;
    float decayCoef = 0;
    float releaseCoef = 0;
    float sustain = 1;

    void stop() noexcept { state = Off; level = 0; }
};
} // namespace Vespra
