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

/** A real FFT of one size in single precision through FFTW. Planned once in
    prepare and then run on any arrays from allocateReals / allocateBins.
    Planning is serialised across the process because FFTW's planner is not
    thread-safe; running a plan is. */
class RealFft
{
public:
    RealFft() = default;
    ~RealFft();
    RealFft (const RealFft&) = delete;
    RealFft& operator= (const RealFft&) = delete;

    /** Plans both directions for a power-of-two size (allocates; never beside
        the audio thread). */
    void prepare (int size);

    /** size reals to size / 2 + 1 bins. */
    void forward (float* time, fftwf_complex* bins) const noexcept;

    /** size / 2 + 1 bins to size reals, scaled by size. Overwrites the bins. */
    void inverse (fftwf_complex* bins, float* time) const noexcept;

private:
    /** Called with the planner's lock held. */
    void destroyPlans() noexcept;

    fftwf_plan forwardPlan = nullptr;
    fftwf_plan inversePlan = nullptr;
};
} // namespace Vespra
