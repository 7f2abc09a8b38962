#pragma once

namespace Vespra
{
/** The short fade that hides a program change: the last output sample is held
    and ramped to silence, the engine is reset while silent, and the new sound
    ramps in. Audio thread only. */
class Fade
{
public:
    /** Sets the ramp's step for a 10 ms fade at the rate, then resets. */
    void prepare (double sampleRate);

    /** Back to the start values: steady at full gain, nothing pending. */
    void reset();

    /** A raised fade request at block start: starts the fade-out from the gain
        reached; a fade-out already under way goes on unchanged. */
    void request();

    /** Block start: true once when the fade-out has reached silence and the
        engine and the delay lines must be reset. */
    bool takeReset();

    /** One frame: turns the live output pair into the faded output pair. */
    void processSample (float& left, float& right);

private:
    enum State
    {
        fadingOut = -1,
        steady = 0,
        fadingIn = 1
    };

    float step = 1.0f / 441.0f; // gain change per sample: a 10 ms ramp
    float fadeGain = 1.0f;
    int fadeState = steady;
    bool resetPending = false;
    float lastOut[2]{}; // the last pair written, held during a fade-out
    float fadeOutFrom = 1.0f; // fadeGain when the fade-out began
};
} // namespace Vespra
