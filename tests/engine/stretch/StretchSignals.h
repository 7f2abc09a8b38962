#pragma once

#include <complex>
#include <vector>

/** Test signals for the stretcher and the measures taken on what it renders. */
namespace VespraTest::Stretch
{
constexpr double rate = 44100.0;
constexpr double pi = 3.141592653589793;
constexpr double twoPi = 2.0 * pi;

using Channels = std::vector<std::vector<float>>;

double toDb (double ratio);
double toCents (double ratio);
int framesOf (double seconds);

std::vector<float> sine (double hz, double seconds, double phase = 0.0, float amplitude = 0.5f);

/** Linear fades over the first and last stretch, so that the ends do not click. */
std::vector<float> faded (std::vector<float> signal, double seconds);

/** Single-sample clicks of 1 at clickTimes. */
extern const std::vector<double> clickTimes;
std::vector<float> clicks (double seconds);

/** Two-pole resonator with unity gain at 0 Hz in its numerator. */
struct Resonator
{
    double hz, bandwidthHz;

    void run (std::vector<float>& signal) const;
    double gainDb (double frequency) const;

private:
    double radius() const;
    double a1() const;
    double a2() const;
};

/** A 147 Hz pulse train (vowelPeriod frames a period), 1.5 s, through
    resonances at 882 and 2352 Hz: both fall on harmonics of the input and of
    the octave above. */
extern const Resonator vowelResonances[2];
constexpr int vowelPeriod = 300;
std::vector<float> vowel();

std::vector<float> segment (const std::vector<float>& signal, double fromSeconds, double toSeconds);

/** Levels in dB of the harmonics of f0 below maxHz, over whole periods of f0. */
std::vector<double> harmonicLevelsDb (const std::vector<float>& signal, double f0, double maxHz);

/** Standard deviation: how far values stray from a shape, whatever their offset. */
double spreadOf (const std::vector<double>& values);

/** Frequencies of the two loudest local maxima among harmonic levels, the lower first. */
std::vector<double> loudestTwoMaxima (const std::vector<double>& levels, double f0);

/** Largest second difference: what a click or a jump in level raises. */
double largestBend (const std::vector<float>& signal);

/** Time in seconds of the energy centroid within +-halfWidth of a time. */
double energyCentroid (const std::vector<float>& signal, double around, double halfWidth, double sampleRate = rate);

/** Complex amplitude of one frequency over a stretch of signal. */
std::complex<double> phasorAt (const float* samples, int numSamples, double hz);
} // namespace VespraTest::Stretch
