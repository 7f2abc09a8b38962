#include "engine/stretch/SpectralShifter.h"
#include "engine/stretch/RealFft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using Vespra::SpectralShifter;

namespace
{
// The stretcher's frames at 44.1 kHz: an 8192-point transform every 1323 frames.
constexpr double rate = 44100.0;
constexpr int fftSize = 8192;
constexpr int hopSize = 1323;
constexpr int numBins = fftSize / 2 + 1;
constexpr double pi = 3.141592653589793;
constexpr double sineHz = 443.6; // 0.4 of a bin above bin 82

using Spectrum = std::vector<std::complex<float>>;

/** Frames of a steady sine at hz through a Hann window, one hop apart, each
    transposed by factor, with the formants moving along; returns the input
    and output spectra of each frame. */
struct ShiftedSine
{
    ShiftedSine (double hz, double factor, int numFrames)
    {
        SpectralShifter shifter;
        shifter.prepare (1, fftSize, hopSize, rate);
        Vespra::RealFft fft;
        fft.prepare (fftSize);
        auto time = Vespra::allocateReals (fftSize);
        auto shifted = Vespra::allocateBins (numBins);
        for (int frame = 0; frame < numFrames; ++frame)
        {
            for (int n = 0; n < fftSize; ++n)
            {
                const double window = 0.5 - 0.5 * std::cos (2.0 * pi * n / fftSize);
                time[(size_t) n] = (float) (window * std::sin (2.0 * pi * hz * (frame * hopSize + n) / rate));
            }
            fft.forward (time.get(), shifter.spectrum (0));
            inputs.push_back (copyOf (shifter.spectrum (0)));
            shifter.analyse (factor, factor);
            shifter.synthesise (0, shifted.get());
            outputs.push_back (copyOf (shifted.get()));
            shifter.finishFrame();
        }
    }

    static Spectrum copyOf (const fftwf_complex* bins)
    {
        Spectrum copy ((size_t) numBins);
        for (int bin = 0; bin < numBins; ++bin)
            copy[(size_t) bin] = { bins[bin][0], bins[bin][1] };
        return copy;
    }

    std::vector<Spectrum> inputs, outputs;
};

int loudestBin (const Spectrum& spectrum)
{
    int loudest = 0;
    for (int bin = 1; bin < numBins; ++bin)
        if (std::norm (spectrum[(size_t) bin]) > std::norm (spectrum[(size_t) loudest]))
            loudest = bin;
    return loudest;
}

double powerOf (const Spectrum& spectrum)
{
    double sum = 0.0;
    for (const auto& bin : spectrum)
        sum += std::norm (bin);
    return sum;
}

class SpectralShifterSine : public ::testing::TestWithParam<double>
{
};
} // namespace

TEST_P (SpectralShifterSine, AdvancesInPhaseAtTheTransposedFrequency)
{
    // From frame to frame the output's loudest bin must advance by the phase
    // that the transposed frequency gains in a hop. A frequency estimated a
    // hundredth of a bin wrong shows here as up to ten milliradians, but in
    // the pitch of the output as a fifth of a cent.
    const double factor = GetParam();
    const ShiftedSine frames (sineHz, factor, 12);
    for (size_t frame = 4; frame < frames.outputs.size(); ++frame)
    {
        const auto& now = frames.outputs[frame];
        const auto& before = frames.outputs[frame - 1];
        const int bin = loudestBin (now);
        ASSERT_NEAR (bin * rate / fftSize, sineHz * factor, rate / fftSize) << "frame " << frame;
        const double advance = std::arg (now[(size_t) bin] * std::conj (before[(size_t) bin]));
        const double expected = 2.0 * pi * sineHz * factor * hopSize / rate;
        EXPECT_NEAR (std::remainder (advance - expected, 2.0 * pi), 0.0, 2.0e-3) << "frame " << frame;
    }
}

TEST_P (SpectralShifterSine, KeepsTheFramesPower)
{
    // A sinusoid's region moves unchanged in shape.
    const ShiftedSine frames (sineHz, GetParam(), 6);
    for (size_t frame = 1; frame < frames.outputs.size(); ++frame)
        EXPECT_NEAR (10.0 * std::log10 (powerOf (frames.outputs[frame]) / powerOf (frames.inputs[frame])), 0.0, 0.2) << "frame " << frame;
}

INSTANTIATE_TEST_SUITE_P (Factors, SpectralShifterSine, ::testing::Values (0.5, 0.75, 1.0, 1.5, 2.0, 3.7));
