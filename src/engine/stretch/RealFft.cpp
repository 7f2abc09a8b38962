#include "RealFft.h"

#include "FixedPlans.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <new>

namespace Vespra
{
struct RealFft::Plans
{
    fftwf_plan forward = nullptr;
    fftwf_plan inverse = nullptr;
};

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

    /** Called with the planner's lock held. */
    void destroy (RealFft::Plans& plans) noexcept
    {
        if (plans.forward != nullptr)
            fftwf_destroy_plan (plans.forward);
        if (plans.inverse != nullptr)
            fftwf_destroy_plan (plans.inverse);
        plans = {};
    }

    /** The deleter of shared plans: the last holder destroys them under the
        planner's lock. Empty plans take no lock, so that a failure while
        planning never waits on it. */
    void release (RealFft::Plans* plans) noexcept
    {
        if (plans->forward != nullptr || plans->inverse != nullptr)
        {
            const std::lock_guard<std::mutex> lock (plannerMutex());
            destroy (*plans);
        }
        delete plans;
    }

    void plan (RealFft::Plans& plans, int size, float* time, fftwf_complex* bins, unsigned flags)
    {
        plans.forward = fftwf_plan_dft_r2c_1d (size, time, bins, flags);
        plans.inverse = fftwf_plan_dft_c2r_1d (size, bins, time, flags);
    }

    bool planned (const RealFft::Plans& plans)
    {
        return plans.forward != nullptr && plans.inverse != nullptr;
    }

    /** Called with the planner's lock held. The plans are never measured:
        measuring costs a host about half a second per new size, and it may
        choose a different algorithm in every process, so that the same note
        would not render the same twice. They are the fixed plans where these
        apply (this version of FFTW, a processor with the vector instructions
        they use), as fast as measured ones; else the planner's estimate,
        slower but the same in every process. The fixed plans are taken in
        afresh each time: FFTW's wisdom is the whole process's, which others
        may clear. */
    std::shared_ptr<const RealFft::Plans> makePlans (int size)
    {
        std::shared_ptr<RealFft::Plans> made (new RealFft::Plans(), release);
        auto time = allocateReals (size);
        auto bins = allocateBins (size / 2 + 1);
        if (fftwf_import_wisdom_from_string (fixedPlans) != 0)
            plan (*made, size, time.get(), bins.get(), FFTW_PATIENT | FFTW_WISDOM_ONLY);
        if (!planned (*made))
        {
            destroy (*made);
            plan (*made, size, time.get(), bins.get(), FFTW_ESTIMATE);
        }
        if (!planned (*made))
        {
            destroy (*made);
            throw std::bad_alloc();
        }
        return made;
    }

    /** The plans of a size that some RealFft holds, else new ones. */
    std::shared_ptr<const RealFft::Plans> sharedPlans (int size)
    {
        static std::map<int, std::weak_ptr<const RealFft::Plans>> bySize;
        const std::lock_guard<std::mutex> lock (plannerMutex());
        if (auto held = bySize[size].lock())
            return held;
        auto made = makePlans (size);
        bySize[size] = made;
        return made;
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

void RealFft::prepare (int size)
{
    // Assigned outside the planner's lock: the plans let go of may be the last
    // of their size, whose deleter takes the lock.
    plans = sharedPlans (size);
}

void RealFft::forward (float* time, fftwf_complex* bins) const noexcept
{
    fftwf_execute_dft_r2c (plans->forward, time, bins);
}

void RealFft::inverse (fftwf_complex* bins, float* time) const noexcept
{
    fftwf_execute_dft_c2r (plans->inverse, bins, time);
}
} // namespace Vespra
