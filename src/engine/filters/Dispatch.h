#pragma once

namespace Vespra
{
/** Run-time choice of the instruction set for the few loops that gain from
    eight-float vectors. The build targets plain x86-64 (SSE2); a function
    marked VESPRA_AVX2 is compiled for AVX2 on its own and called only where
    the processor has it. Without FMA: the arithmetic stays exactly the
    baseline's. VESPRA_LANES_INLINE marks the shared bodies that both
    versions inline. */
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define VESPRA_AVX2 __attribute__ ((target ("avx2")))
#define VESPRA_LANES_INLINE inline __attribute__ ((always_inline))
namespace Dispatch
{
    inline bool detectAvx2() noexcept
    {
        __builtin_cpu_init(); // may run before the library's own start-up
        return __builtin_cpu_supports ("avx2");
    }

    /** Set when the program loads, read on the audio thread. */
    inline const bool hasAvx2 = detectAvx2();
} // namespace Dispatch
#else
#define VESPRA_AVX2
#define VESPRA_LANES_INLINE inline
namespace Dispatch
{
    constexpr bool hasAvx2 = false;
} // namespace Dispatch
#endif

namespace Dispatch
{
    /** Body::run (args...), compiled into each of these with the instruction
        set they name; Body::run is VESPRA_LANES_INLINE. */
    template <typename Body, typename... Args>
    VESPRA_AVX2 void runWide (Args... args) noexcept
    {
        Body::run (args...);
    }

    template <typename Body, typename... Args>
    void runBaseline (Args... args) noexcept
    {
        Body::run (args...);
    }

    /** Body::run (args...) with eight-float vectors where the processor has
        them: the same arithmetic, lane by lane, either way. */
    template <typename Body, typename... Args>
    void runWidest (Args... args) noexcept
    {
        if (hasAvx2)
            runWide<Body> (args...);
        else
            runBaseline<Body> (args...);
    }
} // namespace Dispatch
} // namespace Vespra
