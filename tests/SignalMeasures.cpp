#include "SignalMeasures.h"

#include <algorithm>
#include <cmath>

namespace VespraTest
{
double frequencyOf (const float* samples, int numSamples, double sampleRate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (int i = 1; i < numSamples; ++i)
    {
        const float a = samples[i - 1], b = samples[i];
        if (a < 0.0f && b >= 0.0f)
        {
            const double at = (i - 1) + (double) a / ((double) a - (double) b);
            if (crossings == 0)
                first = at;
            last = at;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0.0;
    return (crossings - 1) * sampleRate / (last - first);
}

float peakOf (const float* samples, int numSamples)
{
    float peak = 0.0f;
    for (int i = 0; i < numSamples; ++i)
        peak = std::max (peak, std::abs (samples[i]));
    return peak;
}

float rmsOf (const float* samples, int numSamples)
{
    if (numSamples <= 0)
        return 0.0f;
    double sum = 0.0;
    for (int i = 0; i < numSamples; ++i)
        sum += (double) samples[i] * samples[i];
    return (float) std::sqrt (sum / numSamples);
}

int firstAbove (const float* samples, int numSamples, float threshold)
{
    for (int i = 0; i < numSamples; ++i)
        if (std::abs (samples[i]) > threshold)
            return i;
    return -1;
}

int lastAbove (const float* samples, int numSamples, float threshold)
{
    for (int i = numSamples - 1; i >= 0; --i)
        if (std::abs (samples[i]) > threshold)
            return i;
    return -1;
}

double amplitudeAt (const float* samples, int numSamples, double frequency, double sampleRate)
{
    constexpr double twoPi = 6.283185307179586;
    double re = 0.0, im = 0.0;
    for (int i = 0; i < numSamples; ++i)
    {
        const double w = twoPi * frequency * i / sampleRate;
        re += samples[i] * std::cos (w);
        im -= samples[i] * std::sin (w);
    }
    return 2.0 * std::sqrt (re * re + im * im) / numSamples;
}
} // namespace VespraTest
