#include "engine/stretch/StretchWindows.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Vespra::StretchWindows;

struct Sizes
{
    int blockSize, hopSize, fftSize;
};

void PrintTo (const Sizes& s, std::ostream* out) { *out << s.blockSize << "/" << s.hopSize << "/" << s.fftSize; }

class StretchWindowSizes : public ::testing::TestWithParam<Sizes>
{
};
} // namespace

// At every hop, the products of the analysis and synthesis windows that
// overlap a frame add up to 1 / fftSize, so that overlap-add gives the input
// back once the inverse transform's factor fftSize is applied.
TEST_P (StretchWindowSizes, OverlappingProductsAddUpToOneOverTheTransformSize)
{
    const auto [blockSize, hopSize, fftSize] = GetParam();
    const auto windows = StretchWindows::shared (blockSize, hopSize, fftSize);
    ASSERT_EQ (windows->analysis.size(), (size_t) blockSize);
    ASSERT_EQ (windows->synthesis.size(), (size_t) blockSize);
    EXPECT_EQ (windows->analysis[0], 0.0f);
    EXPECT_NEAR (windows->analysis[(size_t) blockSize / 2], 1.0f, 1.0e-6f);

    for (int n = 0; n < hopSize; ++n)
    {
        double sum = 0.0;
        for (int at = n; at < blockSize; at += hopSize)
            sum += (double) windows->analysis[(size_t) at] * windows->synthesis[(size_t) at];
        EXPECT_NEAR (sum * fftSize, 1.0, 1.0e-5) << n;
    }
}

// The sizes of 44.1, 48, 96 and 192 kHz.
INSTANTIATE_TEST_SUITE_P (Rates,
                          StretchWindowSizes,
                          ::testing::Values (Sizes{ 5292, 1323, 8192 }, Sizes{ 5760, 1440, 8192 }, Sizes{ 11520, 2880, 16384 }, Sizes{ 23040, 5760, 32768 }));

// Stretchers of one rate hold one set of windows while any holds it; other
// sizes get their own, and a set nobody holds any more is freed.
TEST (StretchWindows, AreSharedPerSizesWhileHeld)
{
    auto first = StretchWindows::shared (5760, 1440, 8192);
    auto second = StretchWindows::shared (5760, 1440, 8192);
    EXPECT_EQ (first, second);
    EXPECT_NE (StretchWindows::shared (5760, 1440, 16384), first);
    EXPECT_NE (StretchWindows::shared (5760, 1000, 8192), first);
    EXPECT_NE (StretchWindows::shared (5292, 1323, 8192), first);

    const std::weak_ptr<const StretchWindows> watched = first;
    first.reset();
    EXPECT_FALSE (watched.expired()) << "still held by the second";
    const auto copy = second->synthesis;
    second.reset();
    EXPECT_TRUE (watched.expired());
    EXPECT_EQ (StretchWindows::shared (5760, 1440, 8192)->synthesis, copy) << "made again alike";
}
