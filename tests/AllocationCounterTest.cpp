#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST (AllocationScope, CountsAllocationsAndFreesOnItsThreadWhileItLives)
{
    auto outside = std::make_unique<int> (1);
    {
        VespraTest::AllocationScope scope;
        auto inside = std::make_unique<int> (2);
        std::vector<float> buffer (64);
        outside.reset();
        EXPECT_EQ (scope.allocations(), 2);
        EXPECT_EQ (scope.frees(), 1);
    }
    auto after = std::make_unique<int> (3);
    VespraTest::AllocationScope fresh;
    EXPECT_EQ (fresh.allocations(), 0);
}
