#include "Chorus.h"

#include <algorithm>
#include <cmath>

namespace Vespra
{
void Chorus::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    buffer.assign ((size_t) std::max (4, (int) std::floor (0.25 * newSampleRate)), 0.0f);
    writeIndex = 0;
    lfoPhase = 0.0;
    smoothedDelay = -1.0f;
}
} // namespace Vespra
