#pragma once

#include <functional>

namespace Vespra
{
/** Four floats handled as one: lane-wise +, - and * (a float operand stands
    in every lane) and [] for one lane. GCC and Clang map it to one vector
    register and instruction each; elsewhere it is a plain array. Either way
    each lane computes exactly what the same scalar expression would, so
    filters held lane by lane give the same bits as one at a time. */
#if defined(__GNUC__)
using Float4 = float __attribute__ ((vector_size (16)));
#else
struct Float4
{
    float lane[4]{};

    float& operator[] (int i) noexcept { return lane[i]; }
    float operator[] (int i) const noexcept { return lane[i]; }

    template <typename Op>
    friend Float4 map (const Float4& a, const Float4& b, Op op) noexcept
    {
        Float4 r;
        for (int i = 0; i < 4; ++i)
            r.lane[i] = op (a.lane[i], b.lane[i]);
        return r;
    }

    static Float4 filled (float x) noexcept { return { { x, x, x, x } }; }

    friend Float4 operator+ (const Float4& a, const Float4& b) noexcept { return map (a, b, std::plus<>()); }
    friend Float4 operator- (const Float4& a, const Float4& b) noexcept { return map (a, b, std::minus<>()); }
    friend Float4 operator* (const Float4& a, const Float4& b) noexcept { return map (a, b, std::multiplies<>()); }
    friend Float4 operator+ (float a, const Float4& b) noexcept { return filled (a) + b; }
    friend Float4 operator- (float a, const Float4& b) noexcept { return filled (a) - b; }
    friend Float4 operator* (float a, const Float4& b) noexcept { return filled (a) * b; }
    friend Float4 operator+ (const Float4& a, float b) noexcept { return a + filled (b); }
    friend Float4 operator- (const Float4& a, float b) noexcept { return a - filled (b); }
    friend Float4 operator* (const Float4& a, float b) noexcept { return a * filled (b); }
};
#endif
} // namespace Vespra
