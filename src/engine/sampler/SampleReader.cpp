#include "SampleReader.h"

#include "SampleData.h"

#include <algorithm>
#include <cmath>

namespace Vespra
{
namespace
{
    /** The cubic through y0..y3 at fraction t of the way from y1 to y2. */
    float catmullRom (float y0, float y1, float y2, float y3, float t) noexcept
    {
        const float c1 = 0.5f * (y2 - y0);
        const float c2 = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3;
        const float c3 = 0.5f * (y3 - y0) + 1.5f * (y1 - y2);
        return ((c3 * t + c2) * t + c1) * t + y1;
    }

    /** A frame index and the fraction past it. */
    struct Place
    {
        int index;
        float fraction;
    };

    /** Outside -1 .. length every index would clamp to the same end frame,
        so the position is held there while it is still a double; a NaN
        position reads the first frame. */
    Place placeOf (double position, int length) noexcept
    {
        const double held = position >= -1.0 ? std::min (position, (double) length) : -1.0;
        const double whole = std::floor (held);
        return { (int) whole, (float) (held - whole) };
    }

    float readAt (const float* data, int length, Place place) noexcept
    {
        const int i = place.index;
        if (i >= 1 && i + 2 < length) // all four frames inside: most reads
            return catmullRom (data[i - 1], data[i], data[i + 1], data[i + 2], place.fraction);

        const int last = length - 1;
        const auto at = [data, last] (int index)
        { return data[std::clamp (index, 0, last)]; };
        return catmullRom (at (i - 1), at (i), at (i + 1), at (i + 2), place.fraction);
    }
} // namespace

SampleReader::SampleReader (const SampleData& sample) noexcept
    : length (sample.buffer.getNumSamples())
{
    const int numChannels = sample.buffer.getNumChannels();
    if (numChannels == 0)
    {
        length = 0;
        return;
    }
    channels[0] = sample.buffer.getReadPointer (0);
    channels[1] = sample.buffer.getReadPointer (numChannels > 1 ? 1 : 0);
}

double SampleReader::readRun (double position, double delta, int count, float* left, float* right) const noexcept
{
    const float* first = channels[0];
    const float* second = channels[1];
    for (int k = 0; k < count; ++k, position += delta)
    {
        const int i = (int) position;
        const auto t = (float) (position - (double) i);
        left[k] = catmullRom (first[i - 1], first[i], first[i + 1], first[i + 2], t);
        right[k] = catmullRom (second[i - 1], second[i], second[i + 1], second[i + 2], t);
    }
    return position;
}

StereoValue SampleReader::frameAt (double position) const noexcept
{
    if (length == 0)
        return {};
    const Place place = placeOf (position, length);
    const float left = readAt (channels[0], length, place);
    if (channels[1] == channels[0])
        return { left, left };
    return { left, readAt (channels[1], length, place) };
}
} // namespace Vespra
