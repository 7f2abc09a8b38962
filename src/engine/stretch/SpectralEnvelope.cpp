#include "SpectralEnvelope.h"

#include <algorithm>
#include <cmath>

namespace Vespra
{
namespace
{
    constexpr double bandHz = 40.0;
    constexpr float floorBelowLoudest = 1.0e-12f; // -120 dB: keeps empty bands finite
    constexpr float topsRange = 13.815511f; // ln (1e6): tops count down to 60 dB below the loudest band
    constexpr float loneRise = 6.9077553f; // ln (1e3): 30 dB above the neighbouring tops
} // namespace

void SpectralEnvelope::prepare (int numBins, double binHz)
{
    binCount = numBins;
    binsPerBand = std::max (1, (int) std::lround (bandHz / binHz));
    bandsPerBin = 1.0 / binsPerBand;
    numBands = (numBins + binsPerBand - 1) / binsPerBand;
    // One band more than there are, which repeats the last, so that levelAt
    // may always look one band above.
    level.assign ((size_t) numBands + 1, 0.0f);
    scratch.assign ((size_t) numBands + 1, 0.0f);
    lastBand = (float) numBands - 1.0f;
    tops.assign ((size_t) numBands, 0);
}

void SpectralEnvelope::analyse (const float* power) noexcept
{
    takeBandMaxima (power);
    findTops();
    bool anyCrowdedTop = false;
    for (int index = 0; index < numTops; ++index)
        anyCrowdedTop = anyCrowdedTop || !standsAlone (index);
    joinTops (!anyCrowdedTop);
    smooth();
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
    const float floor = std::max (loudestPower * floorBelowLoudest, 1.0e-30f);
    for (int band = 0; band < numBands; ++band)
        level[(size_t) band] = std::log (level[(size_t) band] + floor);
    loudest = std::log (loudestPower + floor);
}

void SpectralEnvelope::findTops() noexcept
{
    // The loudest band is always among them.
    const int last = numBands - 1;
    numTops = 0;
    for (int band = 0; band <= last; ++band)
    {
        const float here = level[(size_t) band];
        if (here >= loudest - topsRange && (band == 0 || here >= level[(size_t) band - 1])
            && (band == last || here >= level[(size_t) band + 1]))
            tops[(size_t) numTops++] = band;
    }
}

bool SpectralEnvelope::standsAlone (int index) const noexcept
{
    // A side without a top counts as far below.
    const auto levelOfTop = [this] (int other)
    { return level[(size_t) tops[(size_t) other]]; };
    const float here = levelOfTop (index);
    return (index == 0 || here - levelOfTop (index - 1) > loneRise)
           && (index + 1 == numTops || here - levelOfTop (index + 1) > loneRise);
}

void SpectralEnvelope::joinTops (bool includeLoneTops) noexcept
{
    int from = -1;
    for (int index = 0; index < numTops; ++index)
    {
        if (!includeLoneTops && standsAlone (index))
            continue;
        const int band = tops[(size_t) index];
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
