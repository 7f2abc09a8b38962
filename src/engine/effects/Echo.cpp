#include "Echo.h"

#include <algorithm>
#include <cmath>

namespace Vespra
{
void Echo::Line::prepare (double sampleRate)
{
    buffer.assign ((size_t) std::max (4, (int) std::floor (2.0 * sampleRate) + 8), 0.0f);
    writeIndex = 0;
    currentDelay = -1.0f;
    gain = 1.0f;
    fading = false;
}

void Echo::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    left.prepare (newSampleRate);
    right.prepare (newSampleRate);
}
} // namespace Vespra
