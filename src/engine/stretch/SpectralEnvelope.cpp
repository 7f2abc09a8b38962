#include "SpectralEnvelope.h"

#include <algorithm>
#include <cmath>

namespace Vespra
{
namespace
{
    constexpr double bandHz = 40.0;
    constexpr float floorBelowLoudest = 1.0e-12f; // -120 dB: keeps empty bands finite
} // namespace

void SpectralEnvelope::prepare (int numBins, double binHz)
{
    binCount = numBins;
    binsPerBand = std::max (1, (int) std::lround (bandHz / binHz));
    const auto numBands = (size_t) ((numBins + binsPerBand - 1) / binsPerBand);
    level.assign (numBands, 0.0f);
    scratch.assign (numBands, 0.0f);
}

void SpectralEnvelope::analyse (const float* power) noexcept
{
    takeBandMaxima (power);
    joinTops();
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

void SpectralEnvelope::takeBandMaxima (const float* power) noexcept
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
}

bool SpectralEnvelope::standsOut (int band) const noexcept
{
    const float here = level[(size_t) band];
    return (band == 0 || here >= level[(size_t) band - 1]) && (band + 1 == (int) level.size() || here >= level[(size_t) band + 1]);
}

void SpectralEnvelope::joinTops() noexcept
{
    // The first and last bands are ends of lines whatever their level.
    const int last = (int) level.size() - 1;
    int from = 0;
    scratch[0] = level[0];
    for (int band = 1; band <= last; ++band)
    {
        if (band < last && !standsOut (band))
            continue;
        const float start = level[(size_t) from], rise = (level[(size_t) band] - start) / (float) (band - from);
        for (int between = from + 1; between <= band; ++between)
            scratch[(size_t) between] = start + rise * (float) (between - from);
        from = band;
    }
    level.swap (scratch);
}

void SpectralEnvelope::smooth() noexcept
{
    // Three bands' mean, the ends held at their edge values.
    const int last = (int) level.size() - 1;
    for (int band = 0; band <= last; ++band)
        scratch[(size_t) band] = (level[(size_t) std::max (band - 1, 0)] + level[(size_t) band] + level[(size_t) std::min (band + 1, last)]) / 3.0f;
    level.swap (scratch);
}
} // namespace Vespra
