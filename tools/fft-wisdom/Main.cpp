// Fixes the stretcher's FFT plans. Plans every size that the stretcher may
// use (powers of two from 256 to 65536: rates up to 546 kHz) with FFTW's
// patient planner, on arrays like the stretcher's, and writes what the
// planner chose as FFTW wisdom: the file that the instrument compiles in, by
// default. Every process then runs these same plans, so renders repeat bit
// for bit, at the speed of measured plans and without measuring. Takes a few
// minutes; run it on an idle core of a machine of the kind the instrument is
// built and tested on:
//   taskset -c 2 build/tools/vespra-fft-wisdom [file]

#include "engine/stretch/RealFft.h"

#include <fftw3.h>

#include <cstdio>

namespace
{
constexpr int smallestSize = 256;
constexpr int largestSize = 65536;

bool planPatiently (int size)
{
    auto time = Vespra::allocateReals (size);
    auto bins = Vespra::allocateBins (size / 2 + 1);
    const auto forward = fftwf_plan_dft_r2c_1d (size, time.get(), bins.get(), FFTW_PATIENT);
    const auto inverse = fftwf_plan_dft_c2r_1d (size, bins.get(), time.get(), FFTW_PATIENT);
    const bool planned = forward != nullptr && inverse != nullptr;
    if (forward != nullptr)
        fftwf_destroy_plan (forward);
    if (inverse != nullptr)
        fftwf_destroy_plan (inverse);
    return planned;
}
} // namespace

int main (int argc, char** argv)
{
    const char* output = argc > 1 ? argv[1] : VESPRA_SOURCE_WISDOM;
    for (int size = smallestSize; size <= largestSize; size *= 2)
    {
        std::printf ("planning %d\n", size);
        std::fflush (stdout);
        if (!planPatiently (size))
        {
            std::fprintf (stderr, "FFTW could not plan size %d\n", size);
            return 1;
        }
    }

    if (!fftwf_export_wisdom_to_filename (output))
    {
        std::fprintf (stderr, "cannot write %s\n", output);
        return 1;
    }
    std::printf ("wrote %s\n", output);
    return 0;
}
