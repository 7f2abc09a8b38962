#include "RealFft.h"

#include <algorithm>
#include <mutex>
#include <new>

namespace Vespra
{
namespace
{
    std::mutex& plannerMutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    template <typename Array>
    Array checked (Array array, size_t bytes)
    {
        if (array == nullptr)
            throw std::bad_alloc();
        std::fill_n (reinterpret_cast<char*> (array.get()), bytes, 0);
        return array;
    }
} // namespace

FftReals allocateReals (int count)
{
    return checked (FftReals (fftwf_alloc_real ((size_t) count)), sizeof (float) * (size_t) count);
}

FftBins allocateBins (int count)
{
    return checked (FftBins (fftwf_alloc_complex ((size_t) count)), sizeof (fftwf_complex) * (size_t) count);
}

RealFft::~RealFft()
{
    const std::lock_guard<std::mutex> lock (plannerMutex());
    destroyPlans();
}

void RealFft::prepare (int size)
{
    // Plans are estimated, not measured: measuring costs a host about half a
    // second per new size and may choose a different algorithm in every
    // process, so that the same note would not render the same twice.
    auto time = allocateReals (size);
    auto bins = allocateBins (size / 2 + 1);
    const std::lock_guard<std::mutex> lock (plannerMutex());
    destroyPlans();
    forwardPlan = fftwf_plan_dft_r2c_1d (size, time.get(), bins.get(), FFTW_ESTIMATE);
    inversePlan = fftwf_plan_dft_c2r_1d (size, bins.get(), time.get(), FFTW_ESTIMATE);
    if (forwardPlan == nullptr || inversePlan == nullptr)
        throw std::bad_alloc();
}

void RealFft::forward (float* time, fftwf_complex* bins) const noexcept
{
    fftwf_execute_dft_r2c (forwardPlan, time, bins);
}

void RealFft::inverse (fftwf_complex* bins, float* time) const noexcept
{
    fftwf_execute_dft_c2r (inversePlan, bins, time);
}

void RealFft::destroyPlans() noexcept
{
    if (forwardPlan != nullptr)
        fftwf_destroy_plan (forwardPlan);
    if (inversePlan != nullptr)
        fftwf_destroy_plan (inversePlan);
    forwardPlan = inversePlan = nullptr;
}
} // namespace Vespra
