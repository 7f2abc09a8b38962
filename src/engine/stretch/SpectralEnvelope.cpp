/*
 * Reduces a frame's bin powers to log levels per band, finds the peaks among them and redraws the
 * levels as a smoothed line through those peaks, which levelAt then reads. The steps of analyse
 * depend on their order: the peak search needs the band levels and the loudest one, and isolation
 * is judged on the levels before the join replaces them. The join and the smoothing both write
 * into scratch and swap it with level, so neither reads values it has already changed.
 */
#include "SpectralEnvelope.h"

#include <algorithm>
#include <cmath>

namespace Vespra
{
namespace
{
    constexpr double bandHz = 40.0;
    constexpr float floorBelowLoudest = 1.0e-12f; // -120 dB: keeps empty bands finite
    constexpr float peakRange = 13.815511f; // ln (1e6): peaks count down to 60 dB below the loudest band
    constexpr float isolationRise = 6.9077553f; // ln (1e3): 30 dB above the neighbouring peaks
} // namespace

void SpectralEnvelope::prepare (int numBins, double binHz)
{
    binCount = numBins;
    // With bins 11.72 Hz apart, 40 / 11.72 = 3.41 gives 3 bins per band; spacings above 80 Hz
    // would round to 0 and are held at 1.
    binsPerBand = std::max (1, (int) std::lround (bandHz / binHz));
    bandsPerBin = 1.0 / binsPerBand;
    numBands = (numBins + binsPerBand - 1) / binsPerBand;
    // One band more than there are, which repeats the last, so that levelAt
    // may always look one band above.
    level.assign ((size_t) numBands + 1, 0.0f);
    scratch.assign ((size_t) numBands + 1, 0.0f);
    lastBand = (float) numBands - 1.0f;
    peaks.assign ((size_t) numBands, 0);
}

void SpectralEnvelope::analyse (const float* power) noexcept
{
    takeBandMaxima (power);
    findPeaks();
    bool anyCrowdedPeak = false;
    for (int index = 0; index < numPeaks; ++index)
        anyCrowdedPeak = anyCrowdedPeak || !isIsolated (index);
    // Of two neighbouring peaks the lower is never isolated, so isolated peaks are let in only
    // when there is a single peak. Either way at least one peak is joined, which joinPeaks relies
    // on.
    joinPeaks (!anyCrowdedPeak);
    smooth();
    // Comes last because the swaps leave an outdated value in this extra entry.
    level[(size_t) numBands] = level[(size_t) numBands - 1];
}

void SpectralEnvelope::takeBandMaxima (const float* power) noexcept
{
    float loudestPower = 0.0f;
    for (int band = 0; band < numBands; ++band)
    {
        const float* first = power + band * binsPerBand;
        const int count = std::min (binsPerBand, binCount - band * binsPerBand);
        float largest = first[0];
        for (int bin = 1; bin < count; ++bin)
            largest = std::max (largest, first[bin]);
        level[(size_t) band] = largest;
        loudestPower = std::max (loudestPower, largest);
    }
    // The absolute minimum keeps the logarithm finite for a silent frame.
    const float floor = std::max (loudestPower * floorBelowLoudest, 1.0e-30f);
    for (int band = 0; band < numBands; ++band)
        level[(size_t) band] = std::log (level[(size_t) band] + floor);
    // Takes the same floor as the bands, so that the loudest band matches this value and passes
    // the range test in findPeaks.
    loudest = std::log (loudestPower + floor);
}

void SpectralEnvelope::findPeaks() noexcept
{
    // The loudest band is always among them.
    const int last = numBands - 1;
    numPeaks = 0;
    for (int band = 0; band <= last; ++band)
    {
        const float here = level[(size_t) band];
        // Equal neighbours both pass, so a plateau gives a peak in each of its bands.
        if (here >= loudest - peakRange && (band == 0 || here >= level[(size_t) band - 1])
            && (band == last || here >= level[(size_t) band + 1]))
            peaks[(size_t) numPeaks++] = band;
    }
}

bool SpectralEnvelope::isIsolated (int index) const noexcept
{
    // A side without a peak counts as far below.
    const auto levelOfPeak = [this] (int other)
    { return level[(size_t) peaks[(size_t) other]]; };
    const float here = levelOfPeak (index);
    return (index == 0 || here - levelOfPeak (index - 1) > isolationRise)
           && (index + 1 == numPeaks || here - levelOfPeak (index + 1) > isolationRise);
}

void SpectralEnvelope::joinPeaks (bool includeIsolated) noexcept
{
    int from = -1;
    for (int index = 0; index < numPeaks; ++index)
    {
        if (!includeIsolated && isIsolated (index))
            continue;
        const int band = peaks[(size_t) index];
        if (from < 0)
            std::fill (scratch.begin(), scratch.begin() + band, level[(size_t) band]);
        else
            drawLine (from, band);
        scratch[(size_t) band] = level[(size_t) band];
        from = band;
    }
    std::fill (scratch.begin() + from + 1, scratch.begin() + numBands, level[(size_t) from]);
    level.swap (scratch);
}

void SpectralEnvelope::drawLine (int from, int to) noexcept
{
    // Peaks rise strictly, so the divisor is at least 1. From level 0 at band 2 to 8 at band 6,
    // bands 3 to 5 get 2, 4 and 6.
    const float start = level[(size_t) from], rise = (level[(size_t) to] - start) / (float) (to - from);
    for (int between = from + 1; between < to; ++between)
        scratch[(size_t) between] = start + rise * (float) (between - from);
}

void SpectralEnvelope::smooth() noexcept
{
    // Three bands' mean, the ends held at their edge values.
    const int last = numBands - 1;
    for (int band = 0; band <= last; ++band)
        scratch[(size_t) band] = (level[(size_t) std::max (band - 1, 0)] + level[(size_t) band] + level[(size_t) std::min (band + 1, last)]) / 3.0f;
    level.swap (scratch);
}
} // namespace Vespra
