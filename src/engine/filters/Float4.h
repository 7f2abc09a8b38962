#pragma once

#include <functional>

namespace Vespra
{
/** Four or eight floats handled as one: lane-wise +, - and * (a float operand
    stands in every lane) and [] for one lane. GCC and Clang map them to vector
    registers and instructions; elsewhere they are plain arrays. Either way
    each lane computes exactly what the same scalar expression would, so
    filters held lane by lane give the same bits as one at a time. */
#if defined(__GNUC__)
using Float4 = float __attribute__ ((vector_size (16)));
using Float8 = float __attribute__ ((vector_size (32)));
#else
template <int numLanes>
struct FloatLanes
{
    float lane[numLanes]{};

    float& operator[] (int i) noexcept { return lane[i]; }
    float operator[] (int i) const noexcept { return lane[i]; }

    template <typename Op>
    friend FloatLanes map (const FloatLanes& a, const FloatLanes& b, Op op) noexcept
    {
        FloatLanes r;
        for (int i = 0; i < numLanes; ++i)
            r.lane[i] = op (a.lane[i], b.lane[i]);
        return r;
    }

    static FloatLanes filled (float x) noexcept
    {
        FloatLanes r;
        for (auto& value : r.lane)
            value = x;
        return r;
    }

    friend FloatLanes operator+ (const FloatLanes& a, const FloatLanes& b) noexcept { return map (a, b, std::plus<>()); }
    friend FloatLanes operator- (const FloatLanes& a, const FloatLanes& b) noexcept { return map (a, b, std::minus<>()); }
    friend FloatLanes operator* (const FloatLanes& a, const FloatLanes& b) noexcept { return map (a, b, std::multiplies<>()); }
    friend FloatLanes operator+ (float a, const FloatLanes& b) noexcept { return filled (a) + b; }
    friend FloatLanes operator- (float a, const FloatLanes& b) noexcept { return filled (a) - b; }
    friend FloatLanes operator* (float a, const FloatLanes& b) noexcept { return filled (a) * b; }
    friend FloatLanes operator+ (const FloatLanes& a, float b) noexcept { return a + filled (b); }
    friend FloatLanes operator- (const FloatLanes& a, float b) noexcept { return a - filled (b); }
    friend FloatLanes operator* (const FloatLanes& a, float b) noexcept { return a * filled (b); }
};
using Float4 = FloatLanes<4>;
using Float8 = FloatLanes<8>;
#endif
} // namespace Vespra
