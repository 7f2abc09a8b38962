#include "StretchWindows.h"

#include "PhaseMath.h"

#include <array>
#include <cmath>
#include <map>
#include <mutex>

namespace Vespra
{
namespace
{
    std::shared_ptr<const StretchWindows> makeWindows (int blockSize, int hopSize, int fftSize)
    {
        auto windows = std::make_shared<StretchWindows>();
        auto& analysis = windows->analysis;
        analysis.resize ((size_t) blockSize);
        for (int n = 0; n < blockSize; ++n)
            analysis[(size_t) n] = (float) (0.5 - 0.5 * std::cos (PhaseMath::twoPi * n / blockSize));

        // Whatever the ratio of block to interval, the overlapping products of the
        // two windows add up to 1; the inverse transform's factor fftSize goes in too.
        auto& synthesis = windows->synthesis;
        synthesis.resize ((size_t) blockSize);
        for (int n = 0; n < blockSize; ++n)
        {
            double overlap = 0.0;
            for (int other = n % hopSize; other < blockSize; other += hopSize)
                overlap += (double) analysis[(size_t) other] * analysis[(size_t) other];
            synthesis[(size_t) n] = overlap > 0.0 ? (float) (analysis[(size_t) n] / (overlap * fftSize)) : 0.0f;
        }
        return windows;
    }
} // namespace

std::shared_ptr<const StretchWindows> StretchWindows::shared (int blockSize, int hopSize, int fftSize)
{
    // Made under the lock, so that stretchers preparing side by side for one
    // rate wait for one set rather than each making its own.
    static std::mutex mutex;
    static std::map<std::array<int, 3>, std::weak_ptr<const StretchWindows>> bySizes;
    const std::lock_guard<std::mutex> lock (mutex);
    auto& entry = bySizes[{ blockSize, hopSize, fftSize }];
    if (auto held = entry.lock())
        return held;
    auto made = makeWindows (blockSize, hopSize, fftSize);
    entry = made;
    return made;
}
} // namespace Vespra
