#pragma once

#include <atomic>

namespace Vespra
{
namespace Oversampling
{
    /** While set, every slice of the oscillators that can fold at all (Osc 1
        with hard sync, FM without the sample in its chain) is worked out at
        eight times the rate, whatever its harmonics or sidebands: a render
        that folds nothing back below 0.45 of the rate, with the same slices,
        envelopes and harmonics as the usual one. A fold meter compares the
        two. Set by offline tools between renders, never by the instrument;
        read once per slice. */
    inline std::atomic<bool> highestEverywhere{ false };
} // namespace Oversampling
} // namespace Vespra
