/*
 * Builds the synthetic inputs for the stretcher tests (tones, clicks, a vowel-like pulse train)
 * and measures what comes back as levels, cents, bends, centroids and phasors. Durations in
 * seconds become frame counts through framesOf, so generators and cutters agree on where a moment
 * lies. The vowel runs one buffer through the resonators in turn, and their gainDb gives the
 * response that the harmonic levels can be compared with. Nothing here keeps state between calls.
 */
#include "StretchSignals.h"

#include "SignalMeasures.h"

#include <algorithm>
#include <cmath>

namespace VespraTest::Stretch
{
double toDb (double ratio) { return 20.0 * std::log10 (ratio); }
double toCents (double ratio) { return 1200.0 * std::log2 (ratio); }
// Rounds rather than truncates, so that a product just under a whole number still gives the
// intended frame: 0.02 s is 882 frames.
int framesOf (double seconds) { return (int) std::lround (seconds * rate); }

std::vector<float> sine (double hz, double seconds, double phase, float amplitude)
{
    std::vector<float> out ((size_t) framesOf (seconds));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = amplitude * (float) std::sin (twoPi * hz * (double) i / rate + phase);
    return out;
}

std::vector<float> faded (std::vector<float> signal, double seconds)
{
    const int ramp = framesOf (seconds), length = (int) signal.size();
    // The outermost sample at each end gets gain 0. The signal must be at least one ramp long, and
    // ramps that overlap multiply.
    for (int i = 0; i < ramp; ++i)
    {
        signal[(size_t) i] *= (float) i / (float) ramp;
        signal[(size_t) (length - 1 - i)] *= (float) i / (float) ramp;
    }
    return signal;
}

const std::vector<double> clickTimes{ 0.25, 0.5, 0.75 };

std::vector<float> clicks (double seconds)
{
    std::vector<float> out ((size_t) framesOf (seconds));
    // The signal must last beyond 0.75 s, the latest click time, for each index to lie inside it.
    for (double time : clickTimes)
        out[(size_t) framesOf (time)] = 1.0f;
    return out;
}

// The bandwidth sets how near the pole pair lies to the unit circle: 120 Hz gives a radius of
// about 0.9915.
double Resonator::radius() const { return std::exp (-pi * bandwidthHz / rate); }
double Resonator::a1() const { return 2.0 * radius() * std::cos (twoPi * hz / rate); }
double Resonator::a2() const { return -radius() * radius(); }

void Resonator::run (std::vector<float>& signal) const
{
    double y1 = 0.0, y2 = 0.0;
    for (auto& sample : signal)
    {
        const double y = sample + a1() * y1 + a2() * y2;
        y2 = y1;
        y1 = y;
        sample = (float) y;
    }
}

double Resonator::gainDb (double frequency) const
{
    // This is one sample of delay at the given frequency. The filter's gain is one over the
    // denominator's magnitude, hence the minus sign on the dB value.
    const auto z = std::polar (1.0, -twoPi * frequency / rate);
    return -toDb (std::abs (1.0 - a1() * z - a2() * z * z));
}

const Resonator vowelResonances[2] = { { 882.0, 120.0 }, { 2352.0, 150.0 } };

std::vector<float> vowel()
{
    std::vector<float> out ((size_t) framesOf (1.5));
    for (size_t i = 0; i < out.size(); i += vowelPeriod)
        out[i] = 1.0f;
    for (const auto& resonance : vowelResonances)
        resonance.run (out);
    const float peak = VespraTest::peakOf (out);
    for (auto& sample : out)
        sample *= 0.5f / peak;
    return out;
}

std::vector<double> harmonicLevelsDb (const std::vector<float>& signal, double f0, double maxHz)
{
    std::vector<double> levels;
    for (int harmonic = 1; harmonic * f0 < maxHz; ++harmonic)
        levels.push_back (toDb (VespraTest::amplitudeAt (signal.data(), (int) signal.size(), harmonic * f0, rate)));
    return levels;
}

double spreadOf (const std::vector<double>& values)
{
    double mean = 0.0, variance = 0.0;
    for (double value : values)
        mean += value / (double) values.size();
    for (double value : values)
        variance += (value - mean) * (value - mean) / (double) values.size();
    return std::sqrt (variance);
}

std::vector<double> loudestTwoMaxima (const std::vector<double>& levels, double f0)
{
    std::vector<std::pair<double, double>> maxima; // level, frequency
    for (size_t h = 1; h + 1 < levels.size(); ++h)
        if (levels[h] > levels[h - 1] && levels[h] > levels[h + 1])
            maxima.emplace_back (levels[h], (double) (h + 1) * f0);
    // Reverse iterators put the highest level first. With fewer than two maxima, resize pads with
    // frequency 0.
    std::sort (maxima.rbegin(), maxima.rend());
    maxima.resize (2);
    return { std::min (maxima[0].second, maxima[1].second), std::max (maxima[0].second, maxima[1].second) };
}

double largestBend (const std::vector<float>& signal)
{
    double largest = 0.0;
    // A straight ramp gives 0, while a lone sample of height 1 gives 2, from the term that counts
    // it twice.
    for (size_t i = 2; i < signal.size(); ++i)
        largest = std::max (largest, (double) std::abs (signal[i] - 2.0f * signal[i - 1] + signal[i - 2]));
    return largest;
}

std::vector<float> segment (const std::vector<float>& signal, double fromSeconds, double toSeconds)
{
    return { signal.begin() + framesOf (fromSeconds), signal.begin() + framesOf (toSeconds) };
}

double energyCentroid (const std::vector<float>& signal, double around, double halfWidth, double sampleRate)
{
    const int from = std::max (0, (int) std::lround ((around - halfWidth) * sampleRate));
    const int to = std::min ((int) signal.size(), (int) std::lround ((around + halfWidth) * sampleRate));
    double weighted = 0.0, total = 0.0;
    for (int i = from; i < to; ++i)
    {
        const double energy = (double) signal[(size_t) i] * signal[(size_t) i];
        weighted += energy * i;
        total += energy;
    }
    // Silence has no centroid; -1 lies outside any signal, so a comparison with a real time fails.
    return total > 0.0 ? weighted / total / sampleRate : -1.0;
}

std::complex<double> phasorAt (const float* samples, int numSamples, double hz)
{
    std::complex<double> sum;
    for (int i = 0; i < numSamples; ++i)
        sum += (double) samples[i] * std::polar (1.0, -twoPi * hz * i / rate);
    // A real sinusoid puts half its amplitude at the positive frequency, so over whole periods the
    // factor 2 / numSamples restores amplitude and phase.
    return sum * (2.0 / numSamples);
}
} // namespace VespraTest::Stretch
