#pragma once

#include <fftw3.h>

#include <memory>

namespace Vespra
{
struct FftwFree
{
    void operator() (void* block) const noexcept { fftwf_free (block); }
};

using FftReals = std::unique_ptr<float[], FftwFree>;
using FftBins = std::unique_ptr<fftwf_complex[], FftwFree>;

/** Zeroed arrays with the alignment that the plans of RealFft were made for. */
FftReals allocateReals (int count);
FftBins allocateBins (int count);

/** A real FFT of one size in single precision through FFTW, run on any arrays
    from allocateReals / allocateBins. The plans of a size are made once and
    shared by every RealFft of that size in the process while any uses them:
    every voice of every instance prepares one, and planning costs
    milliseconds. Planning is serialised across the process because FFTW's
    planner is not thread-safe; running a plan is. */
class RealFft
{
public:
    /** Takes the plans of a power-of-two size, making them when no RealFft
        holds them (allocates; never beside the audio thread). */
    void prepare (int size);

    /** size reals to size / 2 + 1 bins. */
    void forward (float* time, fftwf_complex* bins) const noexcept;

    /** size / 2 + 1 bins to size reals, scaled by size. Overwrites the bins. */
    void inverse (fftwf_complex* bins, float* time) const noexcept;

    struct Plans;

private:
    std::shared_ptr<const Plans> plans;
};
} // namespace Vespra
