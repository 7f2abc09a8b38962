#pragma once

#include <memory>
#include <vector>

namespace Vespra
{
/** The stretcher's two windows for one block size, interval and transform
    size: a Hann analysis window, and a synthesis window scaled so that the
    overlapping products of the two add up to 1 / fftSize (the inverse
    transform's factor taken out). Made once per sizes and shared, read only,
    by every stretcher in the process that uses them: the eight voices of
    every instance at one rate. */
struct StretchWindows
{
    std::vector<float> analysis, synthesis; // blockSize values each

    /** The windows of these sizes that some stretcher holds, else new ones.
        Any thread but the audio thread (allocates). */
    static std::shared_ptr<const StretchWindows> shared (int blockSize, int hopSize, int fftSize);
};
} // namespace Vespra
