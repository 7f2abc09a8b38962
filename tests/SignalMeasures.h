#pragma once

#include <vector>

namespace VespraTest
{
/** Frequency in Hz of a periodic signal from its rising zero crossings
    (linearly interpolated between samples); 0 when it has fewer than two. */
double frequencyOf (const float* samples, int numSamples, double sampleRate);

/** Largest absolute value. */
float peakOf (const float* samples, int numSamples);

/** Root mean square. */
float rmsOf (const float* samples, int numSamples);

/** Index of the first sample whose magnitude exceeds threshold; -1 if none. */
int firstAbove (const float* samples, int numSamples, float threshold);

/** Index of the last sample whose magnitude exceeds threshold; -1 if none. */
int lastAbove (const float* samples, int numSamples, float threshold);

/** Magnitude of the signal's component at one frequency (a single-bin DFT),
    scaled so that a sine of amplitude a gives a. */
double amplitudeAt (const float* samples, int numSamples, double frequency, double sampleRate);

inline double frequencyOf (const std::vector<float>& x, double sampleRate)
{
    return frequencyOf (x.data(), (int) x.size(), sampleRate);
}
inline float peakOf (const std::vector<float>& x) { return peakOf (x.data(), (int) x.size()); }
inline float rmsOf (const std::vector<float>& x) { return rmsOf (x.data(), (int) x.size()); }
} // namespace VespraTest
