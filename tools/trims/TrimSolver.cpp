#include "TrimSolver.h"

#include <algorithm>
#include <cmath>

namespace VespraTrims
{
namespace
{
    constexpr double toleranceLu = 0.05;
    constexpr int maxRenders = 12;
    constexpr double largestTrim = 1000.0;

    double decibels (double gain) { return 20.0 * std::log10 (gain); }
    double gainOf (double db) { return std::pow (10.0, db / 20.0); }
} // namespace

float roundedTrim (double trim)
{
    return (float) std::max (0.001, std::round (trim * 1000.0) / 1000.0);
}

TrimResult solveTrim (const std::function<double (float)>& loudnessAt, double targetLufs, float firstGuess)
{
    TrimResult result;
    result.trim = roundedTrim (firstGuess);
    result.loudness = loudnessAt (result.trim);
    result.renders = 1;

    // The first step assumes loudness follows the trim one to one.
    double slope = 1.0;
    while (std::abs (result.loudness - targetLufs) > toleranceLu && result.renders < maxRenders)
    {
        const double stepDb = (targetLufs - result.loudness) / slope;
        const float next = roundedTrim (std::min (largestTrim, result.trim * gainOf (stepDb)));
        if (next == result.trim)
            break; // three decimals cannot get closer

        const double loudness = loudnessAt (next);
        ++result.renders;
        const double movedDb = decibels (next) - decibels (result.trim);
        // A measured slope steers the next step; keep it sane against noise.
        slope = std::clamp ((loudness - result.loudness) / movedDb, 0.1, 1.5);
        result.trim = next;
        result.loudness = loudness;
    }
    return result;
}
} // namespace VespraTrims
