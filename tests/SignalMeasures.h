#pragma once

#include <cmath>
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

/** The signal through a linear-phase low-pass with its -6 dB point at cutoff
    (a share of the rate): a sinc of 511 taps in a four-term Blackman-Harris
    window, whose stopband lies 92 dB down from cutoff + 0.016 on. Aligned
    with the input; the first and last 255 samples, where the filter would
    reach past the signal, are left out. */
std::vector<float> lowPassed (const std::vector<float>& x, double cutoff);

/** The energy of a signal's difference from a reference, relative to the
    reference's, in dB. */
double differenceDb (const std::vector<float>& x, const std::vector<float>& reference);

/** Twice the magnitude of the k-th Fourier coefficient of a periodic signal,
    given as a function of time in periods (0 to 1): the amplitude of its
    k-th harmonic, worked out by the midpoint rule on a fine grid. */
template <typename Signal>
double harmonicOfPeriod (const Signal& signal, int k)
{
    constexpr int steps = 1 << 14;
    constexpr double twoPi = 6.283185307179586;
    double re = 0.0, im = 0.0;
    for (int j = 0; j < steps; ++j)
    {
        const double t = (j + 0.5) / steps;
        const double y = signal (t);
        re += y * std::cos (twoPi * k * t);
        im -= y * std::sin (twoPi * k * t);
    }
    return 2.0 * std::sqrt (re * re + im * im) / steps;
}

inline double frequencyOf (const std::vector<float>& x, double sampleRate)
{
    return frequencyOf (x.data(), (int) x.size(), sampleRate);
}
inline float peakOf (const std::vector<float>& x) { return peakOf (x.data(), (int) x.size()); }
inline float rmsOf (const std::vector<float>& x) { return rmsOf (x.data(), (int) x.size()); }
} // namespace VespraTest
