#pragma once

#include "engine/sampler/SampleData.h"

#include <atomic>

namespace VespraTest
{
/** A sample that reports its own destruction, to show when its memory is
    given back (on any thread). */
struct TrackedSample : Vespra::SampleData
{
    explicit TrackedSample (std::atomic<bool>& freedFlag)
        : freed (freedFlag) {}
    ~TrackedSample() override { freed = true; }
    std::atomic<bool>& freed;
};
} // namespace VespraTest
