#include "Chorus.h"

#include "../oscillators/Phase.h"
#include "DelayRead.h"

#include <algorithm>
#include <cmath>

namespace Vespra
{
namespace
{
    // Divides the sweep per chorus type: 0.1 ms (Hi), 1 ms (Lo), 10 ms (Lo+) per sweep unit.
    constexpr float sweepDividers[] = { 10000.0f, 1000.0f, 100.0f };
    constexpr float twoPi = 6.28318530717958647692f;
} // namespace

void Chorus::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    buffer.assign ((size_t) std::max (4, (int) std::floor (0.25 * newSampleRate)), 0.0f);
    writeIndex = 0;
    reset();
}

void Chorus::reset()
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    lfoPhase = 0.0;
    smoothedDelay = -1.0f;
}

void Chorus::process (float* samples, int numSamples, const Settings& settings)
{
    const float rate = (float) sampleRate;
    const float divider = sweepDividers[std::clamp (settings.type, 0, 2)];
    const float lfoHz = 440.0f * std::pow (2.0f, std::clamp (settings.rate, -20.0f, 20.0f) - 5.0f);
    const float feedback = std::clamp (settings.feedback / 10.0f, 0.0f, 0.9f);
    const float wet = std::clamp (settings.mix / 10.0f, 0.0f, 1.0f);
    const float smoothing = std::exp (-1.0f / (0.005f * rate)); // 5 ms
    const double phaseStep = (double) lfoHz / sampleRate;
    const float sweep = settings.sweep;
    const float tone = settings.tone;

    // The state in locals, which the stores to the line and to samples
    // cannot touch, so that they stay in registers.
    float* const line = buffer.data();
    const int size = (int) buffer.size();
    int write = writeIndex;
    double phase = lfoPhase;
    float delay = smoothedDelay;
    float written = 0.0f; // sum of what goes into the line: not finite once anything written is not

    for (int start = 0; start < numSamples; start += maxChunk)
    {
        const int count = std::min (maxChunk, numSamples - start);

        // The LFO's targets first: they need nothing of the line, so their
        // sines and divisions overlap.
        float targets[maxChunk];
        for (int i = 0; i < count; ++i)
        {
            phase = Phase::wrap (phase + phaseStep);
            const float lfo = std::sin (twoPi * (float) phase);
            targets[i] = (((lfo * 5.0f + 5.0f) * sweep) / 10.0f / divider + tone / 5000.0f) * rate;
        }

        float* const chunk = samples + start;
        for (int i = 0; i < count; ++i)
        {
            if (delay < 0.0f)
                delay = targets[i];
            delay = (delay - targets[i]) * smoothing + targets[i];

            const float x = chunk[i];
            const float delayed = readDelayLine (line, size, write, delay);
            const float next = x * 0.7f + feedback * delayed;
            line[write] = next;
            written += next;
            if (++write == size)
                write = 0;

            chunk[i] = x * (1.0f - wet) + delayed * wet;
        }
    }
    writeIndex = write;
    lfoPhase = phase;
    smoothedDelay = delay;

    // A non-finite input or setting would otherwise circulate in the line, or
    // stay in the LFO and the delay, for ever.
    if (!std::isfinite (written + smoothedDelay + (float) lfoPhase))
        reset();
}
} // namespace Vespra
