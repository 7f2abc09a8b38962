#include "SpectralEnvelope.h"

#include <algorithm>
#include <cmath>

namespace Vespra
{
namespace
{
    constexpr double bandHz = 40.0;
    constexpr double reachHz = 150.0;
    constexpr float floorBelowLoudest = 1.0e-12f; // -120 dB: keeps empty bands finite
} // namespace

void SpectralEnvelope::prepare (int numBins, double binHz)
{
    binCount = numBins;
    binsPerBand = std::max (1, (int) std::lround (bandHz / binHz));
    reach = std::max (1, (int) std::lround (reachHz / (binHz * binsPerBand)));
    const auto numBands = (size_t) ((numBins + binsPerBand - 1) / binsPerBand);
    level.assign (numBands, 0.0f);
    scratch.assign (numBands, 0.0f);
}

void SpectralEnvelope::analyse (const float* power) noexcept
{
    const int numBands = (int) level.size();
    float loudest = 0.0f;
    for (int band = 0; band < numBands; ++band)
    {
        const float* first = power + band * binsPerBand;
        const int count = std::min (binsPerBand, binCount - band * binsPerBand);
        level[(size_t) band] = *std::max_element (first, first + count);
        loudest = std::max (loudest, level[(size_t) band]);
    }
    const float floor = std::max (loudest * floorBelowLoudest, 1.0e-30f);
    for (auto& band : level)
        band = std::log (band + floor);
    holdMaxima();
    smooth();
    smooth();
}

float SpectralEnvelope::levelAt (double bin) const noexcept
{
    const double last = (double) level.size() - 1.0;
    const double position = std::clamp (bin / binsPerBand - 0.5, 0.0, last);
    const auto below = (size_t) position;
    const auto above = std::min (below + 1, level.size() - 1);
    const auto fraction = (float) (position - (double) below);
    return level[below] + (level[above] - level[below]) * fraction;
}

void SpectralEnvelope::holdMaxima() noexcept
{
    const int numBands = (int) level.size();
    for (int band = 0; band < numBands; ++band)
    {
        const auto first = level.begin() + std::max (0, band - reach);
        const auto end = level.begin() + std::min (numBands, band + reach + 1);
        scratch[(size_t) band] = *std::max_element (first, end);
    }
    level.swap (scratch);
}

void SpectralEnvelope::smooth() noexcept
{
    // Running sum over +-reach bands, the ends held at their edge values.
    const int numBands = (int) level.size();
    const auto at = [this, numBands] (int band) { return level[(size_t) std::clamp (band, 0, numBands - 1)]; };
    double sum = 0.0;
    for (int band = -reach; band <= reach; ++band)
        sum += at (band);
    const auto width = (double) (2 * reach + 1);
    for (int band = 0; band < numBands; ++band)
    {
        scratch[(size_t) band] = (float) (sum / width);
        sum += at (band + reach + 1) - at (band - reach);
    }
    level.swap (scratch);
}
} // namespace Vespra
