#pragma once

#include <algorithm>

namespace Vespra
{
/** Reads a circular delay line of size samples `delay` samples behind
    `writeIndex`, with linear interpolation. The delay is clamped to
    1 .. size - 2 samples (a NaN delay reads 1) so the read never touches the
    sample about to be written nor leaves the buffer. */
inline float readDelayLine (const float* buffer, int size, int writeIndex, float delay) noexcept
{
    const float clamped = delay >= 1.0f ? std::min (delay, (float) (size - 2)) : 1.0f;

    float position = (float) writeIndex - clamped;
    if (position < 0.0f)
        position += (float) size;

    const int whole = (int) position;
    const int i0 = whole >= size ? whole - size : whole;
    const int i1 = i0 + 1 == size ? 0 : i0 + 1;
    return buffer[i0] + (buffer[i1] - buffer[i0]) * (position - (float) whole);
}
} // namespace Vespra
