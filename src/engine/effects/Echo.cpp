#include "Echo.h"

#include "DelayRead.h"

#include <algorithm>
#include <cmath>

namespace Vespra
{
namespace
{
    constexpr float barDivisors[] = { 16.0f, 8.0f, 4.0f, 3.0f, 2.0f, 1.0f, 0.5f, 0.25f };

    /** The delay in samples for a time choice: a fraction of a 4/4 bar at the
        tempo, kept within 1 ms .. 2 s. */
    float delaySamples (int timeIndex, float barSeconds, float rate)
    {
        return std::clamp (barSeconds / echoBars (timeIndex), 0.001f, 2.0f) * rate;
    }
} // namespace

float echoBars (int index) noexcept
{
    return barDivisors[std::clamp (index, 0, 7)];
}

//==============================================================================
void Echo::Line::prepare (double newSampleRate)
{
    // A line of a new size comes zeroed; only one of the same size needs clearing.
    const auto size = (size_t) std::max (4, (int) std::floor (2.0 * newSampleRate) + 8);
    writeIndex = 0;
    if (buffer.size() == size)
    {
        reset();
        return;
    }
    buffer.assign (size, 0.0f);
    forgetDelay();
}

void Echo::Line::reset()
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    forgetDelay();
}

void Echo::Line::forgetDelay()
{
    currentDelay = -1.0f;
    gain = 1.0f;
    fading = false;
}

void Echo::Line::process (const float* input, float* wet, int n, float targetDelay, float feedback, float smoothing, float fadeStep)
{
    // The state in locals, which the stores to the line cannot touch.
    float* const line = buffer.data();
    const int size = (int) buffer.size();
    int write = writeIndex;
    float delay = currentDelay, fadeGain = gain, sum = written;
    bool isFading = fading;

    for (int i = 0; i < n; ++i)
    {
        if (delay < 0.0f)
            delay = targetDelay;

        if (!isFading)
        {
            if (std::abs (targetDelay - delay) > 0.03f * targetDelay)
            {
                isFading = true;
            }
            else
            {
                fadeGain = std::min (1.0f, fadeGain + fadeStep);
                delay = smoothing * (delay - targetDelay) + targetDelay;
            }
        }

        if (isFading)
        {
            fadeGain -= fadeStep;
            if (fadeGain <= 0.0f)
            {
                // Faded out at the old delay: start again on an empty line at the new one.
                fadeGain = 0.0f;
                delay = targetDelay;
                std::fill (line, line + size, 0.0f);
                isFading = false;
            }
        }

        const float out = readDelayLine (line, size, write, delay) * fadeGain;
        const float next = input[i] + feedback * out;
        line[write] = next;
        sum += next;
        if (++write == size)
            write = 0;
        wet[i] = out;
    }

    writeIndex = write;
    currentDelay = delay;
    gain = fadeGain;
    fading = isFading;
    written = sum;
}

void Echo::Line::resetIfNotFinite()
{
    if (!std::isfinite (written + currentDelay + gain))
        reset();
    written = 0.0f;
}

//==============================================================================
void Echo::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    leftLine.prepare (newSampleRate);
    rightLine.prepare (newSampleRate);
}

void Echo::reset()
{
    leftLine.reset();
    rightLine.reset();
}

void Echo::process (float* left, float* right, int numSamples, const Settings& settings, double tempo)
{
    const float rate = (float) sampleRate;
    const float barSeconds = 240.0f / (float) tempo;
    const float targetL = delaySamples (settings.timeL, barSeconds, rate);
    const float targetR = delaySamples (settings.timeR, barSeconds, rate);
    const float feedbackL = std::clamp (settings.repeatL / 10.0f, 0.0f, 0.8f);
    const float feedbackR = std::clamp (settings.repeatR / 10.0f, 0.0f, 0.8f);
    const float amountL = settings.amountL / 10.0f;
    const float amountR = settings.amountR / 10.0f;
    const float width = settings.width / 10.0f;
    const float onTarget = settings.on ? 1.0f : 0.0f;
    const float smoothing = std::exp (-1.0f / (0.05f * rate)); // 50 ms glide
    const float onSmoothing = std::exp (-1.0f / (0.01f * rate)); // 10 ms on/off
    const float fadeStep = 1.0f / (0.015f * rate); // 15 ms crossfade

    for (int start = 0; start < numSamples; start += maxChunk)
    {
        const int count = std::min (maxChunk, numSamples - start);
        float* const chunkL = left + start;
        float* const chunkR = right + start;

        // The lines run whether the echo is on or off, so switching it back on
        // brings back the echoes of what was played meanwhile.
        float wetL[maxChunk], wetR[maxChunk];
        leftLine.process (chunkL, wetL, count, targetL, feedbackL, smoothing, fadeStep);
        rightLine.process (chunkR, wetR, count, targetR, feedbackR, smoothing, fadeStep);

        float gainOn = onGain;
        for (int i = 0; i < count; ++i)
        {
            gainOn = (gainOn - onTarget) * onSmoothing + onTarget;
            const float l = chunkL[i] + wetL[i] * amountL * gainOn;
            const float r = chunkR[i] + wetR[i] * amountR * gainOn;
            chunkL[i] = l + width * r;
            chunkR[i] = r + width * l;
        }
        onGain = gainOn;
    }

    leftLine.resetIfNotFinite();
    rightLine.resetIfNotFinite();
    if (!std::isfinite (onGain))
        onGain = onTarget;
}
} // namespace Vespra
