#pragma once

#include <cstdint>

namespace VespraTest
{
/** Counts the heap allocations and frees made on the current thread while it
    lives. The test binary replaces the global operator new and delete, or
    under a sanitizer hooks into its allocator; they count only on a thread
    inside such a scope, so other tests are unaffected. */
class AllocationScope
{
public:
    AllocationScope() noexcept;
    ~AllocationScope();
    AllocationScope (const AllocationScope&) = delete;
    AllocationScope& operator= (const AllocationScope&) = delete;

    int64_t allocations() const noexcept;
    int64_t frees() const noexcept;
};
} // namespace VespraTest
