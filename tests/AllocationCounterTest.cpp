/*
 * Checks that a scope counts only what happens between its construction and destruction, and that
 * a new scope starts from zero.
 */
#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Where the test's allocations escape to, so that no compiler leaves them out.
const void* volatile escaped = nullptr;
} // namespace

TEST (AllocationScope, CountsAllocationsAndFreesOnItsThreadWhileItLives)
{
    auto outside = std::make_unique<int> (1);
    escaped = outside.get();
    {
        VespraTest::AllocationScope scope;
        auto inside = std::make_unique<int> (2);
        std::vector<float> buffer (64);
        escaped = inside.get();
        escaped = buffer.data();
        // Allocated before the scope but freed within it, so it adds a free and no allocation.
        outside.reset();
        // One for the int, one for the vector's 64 floats; both are still alive here.
        EXPECT_EQ (scope.allocations(), 2);
        EXPECT_EQ (scope.frees(), 1);
    }
    auto after = std::make_unique<int> (3);
    VespraTest::AllocationScope fresh;
    EXPECT_EQ (fresh.allocations(), 0);
}
