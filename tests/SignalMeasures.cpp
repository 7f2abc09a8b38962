/*
 * Reduces raw float signals to single numbers that a test can compare: pitch, levels, first and
 * last loud sample, the strength of one frequency and the distance between two signals. The
 * functions share no state and can be called in any order; lowPassed alone returns a signal. Sums
 * are kept in double, so small terms are not lost over long inputs.
 */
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
            // The denominator cannot be zero, as a is below zero and b is not. With a = -0.25 at
            // index 9 and b = 0.75, the crossing lies at 9.25.
            const double at = (i - 1) + (double) a / ((double) a - (double) b);
            if (crossings == 0)
                first = at;
            last = at;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0.0;
    // n crossings enclose n - 1 periods: 5 crossings from 10 to 410 at 48000 Hz give 4 * 48000 /
    // 400 = 480 Hz.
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
    // The factor 2 / numSamples is exact for a sine when the span holds whole periods; otherwise
    // leakage shifts the result.
    return 2.0 * std::sqrt (re * re + im * im) / numSamples;
}

std::vector<float> lowPassed (const std::vector<float>& x, double cutoff)
{
    constexpr double pi = 3.141592653589793;
    constexpr int half = 255;
    double taps[2 * half + 1];
    for (int k = -half; k <= half; ++k)
    {
        const double w = 2.0 * pi * (k + half) / (2 * half);
        const double window = 0.35875 - 0.48829 * std::cos (w) + 0.14128 * std::cos (2.0 * w) - 0.01168 * std::cos (3.0 * w);
        // At k = 0 the quotient would be 0 / 0, so its limit is used.
        const double sinc = k == 0 ? 2.0 * cutoff : std::sin (2.0 * pi * cutoff * k) / (pi * k);
        taps[k + half] = sinc * window;
    }

    std::vector<float> y;
    // y[0] belongs to x[255]. An input of 1000 samples yields 490, and one shorter than 511 yields
    // none.
    for (int i = half; i + half < (int) x.size(); ++i)
    {
        double sum = 0.0;
        for (int k = -half; k <= half; ++k)
            sum += taps[k + half] * x[(size_t) (i - k)];
        y.push_back ((float) sum);
    }
    return y;
}

double differenceDb (const std::vector<float>& x, const std::vector<float>& reference)
{
    double difference = 0.0, energy = 0.0;
    for (size_t i = 0; i < std::min (x.size(), reference.size()); ++i)
    {
        difference += ((double) x[i] - reference[i]) * ((double) x[i] - reference[i]);
        energy += (double) reference[i] * reference[i];
    }
    // These are energies, hence 10 and not 20: an error a tenth of the reference's size gives -20
    // dB. Identical signals give minus infinity.
    return 10.0 * std::log10 (difference / energy);
}
} // namespace VespraTest
