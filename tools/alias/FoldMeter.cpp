/*
 * Turns stretches of rendered sound into power spectra and sums the energy that lies where the
 * note should have none. Building a Spectrum does the windowing and the transform once; the two
 * measures then only walk its bins, one judging them by their distance from harmonics, the other
 * by a second spectrum.
 */
#include "FoldMeter.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>

namespace VespraAlias
{
namespace
{
    constexpr double pi = 3.141592653589793;

    /** Half-width of the window's main lobe (four bins) and the room that a
        note's decay needs beside it. */
    constexpr int mainLobeBins = 4;
    constexpr double decayRoomHz = 8.0;

    double blackmanHarris (int i, int length)
    {
        const double x = 2.0 * pi * i / (length - 1);
        return 0.35875 - 0.48829 * std::cos (x) + 0.14128 * std::cos (2.0 * x) - 0.01168 * std::cos (3.0 * x);
    }

    /** Ratios below 1e-15 all read -150 dB: nothing measurable. */
    double decibels (double ratio)
    {
        return 10.0 * std::log10 (std::max (ratio, 1.0e-15));
    }
} // namespace

Spectrum::Spectrum (const float* samples, int length, double sampleRate)
    : power ((size_t) length / 2 + 1), binHz (sampleRate / length)
{
    std::vector<double> windowed ((size_t) length);
    double windowSum = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const double w = blackmanHarris (i, length);
        windowed[(size_t) i] = w * samples[i];
        windowSum += w;
    }

    std::vector<fftw_complex> bins (power.size());
    // FFTW_ESTIMATE plans without touching the arrays; a measuring plan would overwrite the
    // windowed samples filled in above.
    auto* plan = fftw_plan_dft_r2c_1d (length, windowed.data(), bins.data(), FFTW_ESTIMATE);
    fftw_execute (plan);
    fftw_destroy_plan (plan);

    // Dividing by the squared window sum cancels length and window gain: a sine of amplitude A
    // peaks near A * A / 4.
    for (size_t k = 0; k < power.size(); ++k)
        power[k] = (bins[k][0] * bins[k][0] + bins[k][1] * bins[k][1]) / (windowSum * windowSum);
}

int Spectrum::binsBelow (double limitHz) const
{
    return std::min ((int) power.size(), (int) std::ceil (limitHz / binHz));
}

double offHarmonicDb (const Spectrum& spectrum, double fundamentalHz, double limitHz)
{
    const double reachHz = mainLobeBins * spectrum.binHz + decayRoomHz;
    double total = 0.0, off = 0.0;
    for (int k = 0; k < spectrum.binsBelow (limitHz); ++k)
    {
        const double hz = k * spectrum.binHz;
        // Multiple 0 counts as a harmonic, so a constant offset is not taken for folding.
        const double nearestHarmonic = std::round (hz / fundamentalHz) * fundamentalHz;
        total += spectrum.power[(size_t) k];
        if (std::abs (hz - nearestHarmonic) > reachHz)
            off += spectrum.power[(size_t) k];
    }
    return decibels (off / total);
}

double foldedAgainstReferenceDb (const Spectrum& render, const Spectrum& reference, double limitHz)
{
    double total = 0.0, folded = 0.0;
    for (int k = 0; k < render.binsBelow (limitHz); ++k)
    {
        const double p = render.power[(size_t) k];
        const double q = reference.power[(size_t) k];
        total += p;
        // With p = 1, a q of 0.05 adds 0.95 to the folded energy, while a q of 0.2 adds nothing.
        if (p > 10.0 * q)
            folded += p - q;
    }
    return decibels (folded / total);
}
} // namespace VespraAlias
