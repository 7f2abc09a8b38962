#include "CarrierDelay.h"

#include <algorithm>
#include <cmath>

namespace Vespra
{
namespace
{
    /** A NaN swing counts as none. */
    double limitSwing (double swing) noexcept
    {
        if (std::isnan (swing))
            return 0.0;
        return std::clamp (swing, (double) -CarrierDelay::maxSwing, (double) CarrierDelay::maxSwing);
    }
} // namespace

void CarrierDelay::reset() noexcept
{
    line.fill (0.0f);
    writeIndex = 0;
}

float CarrierDelay::processSample (float mono, double swing) noexcept
{
    constexpr int mask = size - 1;
    line[(size_t) writeIndex] = mono;

    // The whole part is masked, never the sum wrapped and rounded: a read
    // point a hair below 0 must not round up to the index one past the line.
    const double readPoint = writeIndex - delay + limitSwing (swing);
    const double whole = std::floor (readPoint);
    const float fraction = (float) (readPoint - whole);
    const int index = (int) whole & mask;
    const float here = line[(size_t) index];
    const float next = line[(size_t) ((index + 1) & mask)];

    writeIndex = (writeIndex + 1) & mask;
    return here + (next - here) * fraction;
}
} // namespace Vespra
