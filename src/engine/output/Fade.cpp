#include "Fade.h"

namespace Vespra
{
void Fade::prepare (double sampleRate)
{
    step = 1.0f / (0.01f * (float) sampleRate);
    reset();
}

void Fade::reset()
{
    fadeGain = 1.0f;
    fadeState = steady;
    resetPending = false;
    lastOut[0] = lastOut[1] = 0.0f;
    fadeOutFrom = 1.0f;
}

void Fade::request()
{
    if (fadeState == fadingOut)
        return;

    fadeState = fadingOut;
    fadeOutFrom = fadeGain;
}

bool Fade::takeReset()
{
    if (!resetPending)
        return false;

    resetPending = false;
    return true;
}

void Fade::processSample (float& left, float& right)
{
    if (fadeState == fadingOut)
    {
        fadeGain -= step;
        if (fadeGain <= 0.0f)
        {
            fadeGain = 0.0f;
            fadeState = fadingIn;
            resetPending = true;
            left = right = 0.0f;
            return;
        }

        // lastOut already carries the gain the fade-out began from (below 1
        // when it interrupts a fade-in), so the ramp is taken relative to that
        // gain: the held sample falls to zero without a step.
        const float ramp = fadeGain / fadeOutFrom;
        left = lastOut[0] * ramp;
        right = lastOut[1] * ramp;
        return;
    }

    if (fadeState == fadingIn && !resetPending)
    {
        fadeGain += step;
        if (fadeGain >= 1.0f)
        {
            fadeGain = 1.0f;
            fadeState = steady;
        }
    }

    const float gain = resetPending ? 0.0f : fadeGain;
    left *= gain;
    right *= gain;
    lastOut[0] = left;
    lastOut[1] = right;
}
} // namespace Vespra
