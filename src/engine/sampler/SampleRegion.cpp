/*
 * Turns the two markers into a frame range, a start position and a direction, then keeps a moving
 * position within that range. The markers are scaled by the last frame index, so 1 means the last
 * frame itself.
 */
#include "SampleRegion.h"

#include "../Settings.h"

#include <algorithm>
#include <cmath>

namespace Vespra
{
SampleRegion SampleRegion::of (const Settings& settings, int numFrames) noexcept
{
    const double last = numFrames - 1;
    SampleRegion region;
    region.lo = std::min (settings.smpStart, settings.smpEnd) * last;
    region.hi = std::max (settings.smpStart, settings.smpEnd) * last;
    if (region.hi - region.lo < 2.0)
        region.hi = std::min (region.lo + 2.0, last);
    // At the sample's end the widening has no room: with 100 frames and both markers at 1, lo and
    // hi are both 99. The minimum of 1 keeps keepInside from dividing by zero.
    region.length = std::max (region.hi - region.lo, 1.0);
    region.loop = settings.smpLoop;
    return region;
}

double SampleRegion::startOf (const Settings& settings, int numFrames) noexcept
{
    const float marker = settings.smpReverse ? std::max (settings.smpStart, settings.smpEnd)
                                             : std::min (settings.smpStart, settings.smpEnd);
    return marker * (double) (numFrames - 1);
}

int SampleRegion::directionOf (const Settings& settings) noexcept
{
    return settings.smpReverse ? -1 : 1;
}

bool SampleRegion::keepInside (double& position, int& direction) const noexcept
{
    if (position > hi)
    {
        // Rounding up takes off enough lengths in one go: with lo 10, hi 20 and position 43, three
        // lengths lead to 13.
        if (loop == loopForward)
            position -= std::ceil ((position - hi) / length) * length;
        else if (loop == loopPingPong)
        {
            // A step longer than the region could reflect past the other end: with lo 10 and hi
            // 20, 35 becomes 5 and is held at 10.
            position = std::max (2.0 * hi - position, lo);
            direction = -1;
        }
        else
            return false;
    }
    else if (position < lo)
    {
        if (loop == loopForward)
            position += std::ceil ((lo - position) / length) * length;
        else if (loop == loopPingPong)
        {
            position = std::min (2.0 * lo - position, hi);
            direction = 1;
        }
        else
            return false;
    }
    return true;
}
} // namespace Vespra
