/*
 * Keeps per-thread counts of heap allocations and frees, switched on and off by AllocationScope.
 * The counts are fed by replaced global operators, or by allocator hooks in a sanitizer build. The
 * scope object holds no data itself: scopes on one thread share the same flag and counters, so
 * they must follow one another and not nest. An inner scope would zero the outer one's counts and
 * stop its counting when it ends.
 */
#include "AllocationCounter.h"
#include "SanitizerBuild.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#if VESPRA_SANITIZED_BUILD
#include <sanitizer/allocator_interface.h>
#endif

namespace
{
// Constant initial values let operator new read these even while other globals are still being
// constructed.
thread_local bool counting = false;
thread_local int64_t allocationCount = 0;
thread_local int64_t freeCount = 0;
} // namespace

namespace VespraTest
{
AllocationScope::AllocationScope() noexcept
{
    allocationCount = 0;
    freeCount = 0;
    counting = true;
}

AllocationScope::~AllocationScope() { counting = false; }

// Reads the calling thread's counter, so ask on the thread that opened the scope.
int64_t AllocationScope::allocations() const noexcept { return allocationCount; }
int64_t AllocationScope::frees() const noexcept { return freeCount; }
} // namespace VespraTest

#if VESPRA_SANITIZED_BUILD
// A sanitizer's runtime owns the allocator and its own operator new: it tells
// of every allocation and free through its hooks instead.
namespace
{
// Runs inside the allocator, so it must not allocate: that would call the hook again.
void countAllocation (const volatile void*, std::size_t) noexcept
{
    if (counting)
        ++allocationCount;
}

void countFree (const volatile void* p) noexcept
{
    if (counting && p != nullptr)
        ++freeCount;
}

// Exists for its initialiser, which installs the hooks during static initialisation, before main
// runs the tests.
[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (countAllocation, countFree);
} // namespace
#else
// The test binary replaces the global operator new and delete.
namespace
{
// Each counts the allocation and gives nullptr when there is no memory.
void* tryAllocate (std::size_t size) noexcept
{
    // Counted before the attempt, so a failed allocation counts too.
    if (counting)
        ++allocationCount;
    // malloc (0) may return nullptr, which orThrow would take for exhausted memory. One byte gives
    // a distinct pointer instead.
    return std::malloc (size == 0 ? 1 : size);
}

void* tryAllocateAligned (std::size_t size, std::align_val_t alignment) noexcept
{
    if (counting)
        ++allocationCount;
    // posix_memalign demands at least pointer size: an alignment of 4 becomes 8 on a 64-bit
    // system.
    const auto align = std::max (sizeof (void*), (std::size_t) alignment);
#ifdef _WIN32
    return _aligned_malloc (size == 0 ? 1 : size, align);
#else
    void* p = nullptr;
    // Failure is reported by the return value, and p is not to be relied on then.
    return posix_memalign (&p, align, size == 0 ? 1 : size) == 0 ? p : nullptr;
#endif
}

void* orThrow (void* p)
{
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void release (void* p) noexcept
{
    // Deleting nullptr is legal and frees nothing, so it is not counted.
    if (p == nullptr)
        return;
    if (counting)
        ++freeCount;
    std::free (p);
}

// Windows frees aligned blocks with a function of their own.
void releaseAligned (void* p) noexcept
{
#ifdef _WIN32
    if (p == nullptr)
        return;
    if (counting)
        ++freeCount;
    _aligned_free (p);
#else
    // Memory from posix_memalign goes back through plain free, so release() serves and does the
    // counting.
    release (p);
#endif
}
} // namespace

// The plain forms must throw on failure, while the nothrow forms below hand the nullptr on.
void* operator new (std::size_t size) { return orThrow (tryAllocate (size)); }
void* operator new[] (std::size_t size) { return orThrow (tryAllocate (size)); }
void* operator new (std::size_t size, std::align_val_t a) { return orThrow (tryAllocateAligned (size, a)); }
void* operator new[] (std::size_t size, std::align_val_t a) { return orThrow (tryAllocateAligned (size, a)); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return tryAllocate (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return tryAllocate (size); }
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return tryAllocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return tryAllocateAligned (size, a); }

// Every form is replaced, so that no block from malloc reaches a foreign delete. The size is not
// needed.
void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
// Aligned blocks need their own release, as _aligned_malloc memory must not go to free.
void operator delete (void* p, std::align_val_t) noexcept { releaseAligned (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { releaseAligned (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { releaseAligned (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { releaseAligned (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { releaseAligned (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { releaseAligned (p); }
#endif
