#include "engine/stretch/RealFft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
constexpr double twoPi = 6.283185307179586;

/** A cosine of a whole number of cycles over the transform, plus a little of
    a second one, so that every bin's arithmetic counts. */
void fillSignal (float* time, int size)
{
    for (int n = 0; n < size; ++n)
        time[n] = (float) (std::cos (twoPi * 37.0 * n / size) + 0.01 * std::sin (twoPi * 5.0 * n / size + 0.3));
}

class RealFftSizes : public ::testing::TestWithParam<int>
{
};
} // namespace

// Every size that the stretcher uses, from 8 kHz to 384 kHz: the cosine lands
// in its bin with half the size as its height, and the inverse gives the
// input back, scaled by the size.
TEST_P (RealFftSizes, FindsACosineInItsBinAndGivesTheSignalBack)
{
    const int size = GetParam();
    Vespra::RealFft fft;
    fft.prepare (size);
    auto time = Vespra::allocateReals (size);
    auto bins = Vespra::allocateBins (size / 2 + 1);
    fillSignal (time.get(), size);
    const std::vector<float> input (time.get(), time.get() + size);

    fft.forward (time.get(), bins.get());
    EXPECT_NEAR (bins[37][0], 0.5 * size, 1e-3 * size);
    EXPECT_NEAR (bins[37][1], 0.0, 1e-3 * size);
    EXPECT_NEAR (std::hypot (bins[5][0], bins[5][1]), 0.005 * size, 1e-4 * size);

    fft.inverse (bins.get(), time.get());
    float worst = 0.0f;
    for (int n = 0; n < size; ++n)
        worst = std::max (worst, std::abs (time[(size_t) n] / (float) size - input[(size_t) n]));
    EXPECT_LT (worst, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P (StretcherSizes, RealFftSizes, ::testing::Values (1024, 2048, 4096, 8192, 16384, 32768, 65536));

// Transforms of one size run the same plans, also after every earlier
// holder has gone and the plans were made again: bit for bit the same output.
TEST (RealFft, TransformsOfOneSizeGiveTheSameBits)
{
    constexpr int size = 8192;
    auto time = Vespra::allocateReals (size);
    fillSignal (time.get(), size);
    const auto spectrum = [&]
    {
        Vespra::RealFft fft;
        fft.prepare (size);
        auto bins = Vespra::allocateBins (size / 2 + 1);
        fft.forward (time.get(), bins.get());
        return std::vector<float> (&bins[0][0], &bins[0][0] + size + 2);
    };

    Vespra::RealFft holder;
    holder.prepare (size);
    const auto whileHeld = spectrum();
    holder = {};
    const auto madeAgain = spectrum();
    EXPECT_EQ (std::memcmp (whileHeld.data(), madeAgain.data(), sizeof (float) * whileHeld.size()), 0);
}

// Instances are prepared on the host's threads, several at once.
TEST (RealFft, ThreadsMayPrepareAndReleaseAtOnce)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back ([t]
                              {
            for (int round = 0; round < 20; ++round)
            {
                Vespra::RealFft fft;
                fft.prepare (1024 << ((t + round) % 4));
            } });
    for (auto& thread : threads)
        thread.join();

    Vespra::RealFft fft;
    fft.prepare (1024);
    auto time = Vespra::allocateReals (1024);
    auto bins = Vespra::allocateBins (513);
    fillSignal (time.get(), 1024);
    fft.forward (time.get(), bins.get());
    EXPECT_NEAR (bins[37][0], 512.0f, 1.0f);
}
