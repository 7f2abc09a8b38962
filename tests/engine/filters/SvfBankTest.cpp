#include "engine/filters/SvfBank.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** Steps a bank of N filters and the same filters one by one with a decaying
    chirp; the bank's band sum must match theirs to the bit. */
template <int N>
void expectBankMatchesSingleFilters (const float* frequencies, float quality)
{
    Vespra::SvfBank<N> bank;
    Vespra::Svf filters[(size_t) N];
    for (int i = 0; i < N; ++i)
    {
        bank.setUp (i, frequencies[i], quality, 48000.0f);
        filters[i].setUp (frequencies[i], quality, 48000.0f);
    }

    for (int n = 0; n < 20000; ++n)
    {
        const float x = std::exp (-1.0e-4f * (float) n) * std::sin (1.0e-5f * (float) n * (float) n);
        float sum = 0.0f;
        for (auto& filter : filters)
            sum += filter.processSample (x).band;
        ASSERT_EQ (bank.processSample (x), sum) << N << " filters, sample " << n;
    }
    for (int i = 0; i < N; ++i)
    {
        EXPECT_EQ (bank.ic1[i], filters[i].ic1);
        EXPECT_EQ (bank.ic2[i], filters[i].ic2);
    }
    for (int spare = N; spare < 4; ++spare)
        EXPECT_EQ (bank.ic1[spare], 0.0f);

    bank.reset();
    EXPECT_EQ (bank.processSample (0.0f), 0.0f);
}
} // namespace

TEST (SvfBank, StepsLikeItsFiltersOneAtATime)
{
    const float frequencies[]{ 5.0f, 1234.5f, 9000.0f, 30000.0f };
    expectBankMatchesSingleFilters<1> (frequencies + 1, 0.7f);
    expectBankMatchesSingleFilters<3> (frequencies + 1, 40.5f);
    expectBankMatchesSingleFilters<4> (frequencies, 10.5f);
}
