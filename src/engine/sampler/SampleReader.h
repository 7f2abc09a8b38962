#pragma once

namespace Vespra
{
struct SampleData;

/** A left and a right value; a mono sample gives the same on both sides. */
struct StereoValue
{
    float left = 0, right = 0;
};

/** Reads a sample at fractional frame positions with the Catmull-Rom cubic
    through the four nearest frames, each index clamped into the sample. Any
    position is safe: beyond a frame past either end the value no longer
    changes, so the position is held there (in double) before it becomes an
    index, whatever modulation has moved it to. Holds the sample's data for one
    block at most; audio thread. */
class SampleReader
{
public:
    SampleReader() = default;
    explicit SampleReader (const SampleData& sample) noexcept;

    int numFrames() const noexcept { return length; }

    StereoValue frameAt (double position) const noexcept;

    /** Reads count frames as frameAt does, from position on and moving by
        delta after each, into left and right; returns the position after
        the last move. Every position read must lie where all four frames of
        the cubic are inside the sample: 1 <= position <= numFrames - 3. */
    double readRun (double position, double delta, int count, float* left, float* right) const noexcept;

private:
    const float* channels[2]{};
    int length = 0;
};
} // namespace Vespra
