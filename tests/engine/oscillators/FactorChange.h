#pragma once

#include "SignalMeasures.h"
#include "engine/oscillators/Oversampling.h"
#include "engine/oscillators/SliceBuffer.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace VespraTest
{
/** Sets the fold meter's switch for as long as it lives. */
struct EverySliceOversampled
{
    EverySliceOversampled() { Vespra::Oversampling::highestEverywhere = true; }
    ~EverySliceOversampled() { Vespra::Oversampling::highestEverywhere = false; }
};

/** One oscillator's steady note played twice, the second time with slices
    100 to 199 of 300 worked out at eight times the rate. */
struct FactorChange
{
    double differenceDb; // between the two below 0.3 of the rate, where both pass all
    int steadyFactor; // of the first
    std::vector<int> factors; // of the second, slice by slice
};

/** Player: default-constructible, with playSlice (float* out) that plays
    one slice of maxSliceFrames and oversampling () that tells its factor. */
template <typename Player>
FactorChange changeFactorMidNote()
{
    constexpr int numSlices = 300;
    Player steady, switched;
    std::vector<float> steadyOut (numSlices * Vespra::maxSliceFrames), switchedOut (steadyOut.size());
    FactorChange change;
    for (int slice = 0; slice < numSlices; ++slice)
    {
        steady.playSlice (steadyOut.data() + slice * Vespra::maxSliceFrames);

        std::optional<EverySliceOversampled> highest;
        if (slice >= 100 && slice < 200)
            highest.emplace();
        switched.playSlice (switchedOut.data() + slice * Vespra::maxSliceFrames);
        change.factors.push_back (switched.oversampling());
    }
    change.steadyFactor = steady.oversampling();
    change.differenceDb = differenceDb (lowPassed (switchedOut, 0.3), lowPassed (steadyOut, 0.3));
    return change;
}

/** The change of factor leaves the player's own factor before and after the
    stretch, and what it plays below 0.3 of the rate differs by less than
    differenceDb from the note played steadily. */
template <typename Player>
void expectFactorChangeJoinsUp (double differenceDb)
{
    const auto change = changeFactorMidNote<Player>();
    EXPECT_EQ (change.factors[99], change.steadyFactor);
    EXPECT_EQ (change.factors[100], 8);
    EXPECT_EQ (change.factors[200], change.steadyFactor);
    EXPECT_LT (change.differenceDb, differenceDb);
}
} // namespace VespraTest
