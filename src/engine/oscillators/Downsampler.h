#pragma once

#include "HalvingFilter.h"
#include "SliceBuffer.h"

namespace Vespra
{
/** Brings a slice worked out at 2, 4 or 8 times the rate back down to the
    rate through a cascade of halving filters: short half-bands down to twice
    the rate, then a long low-pass that passes what lies below 0.45 of the
    rate and holds what lies above half of it 100 dB down. So nothing between
    the Nyquist frequency and 8 - 0.5 times the rate folds back, not even into
    the band's top between 0.45 and 0.5 of the rate. Linear phase throughout:
    the output lags by delay (factor). process allocates nothing. */
class Downsampler
{
public:
    static constexpr int maxFactor = 8;

    /** Output samples that the filters remember: feeding this many fills them. */
    static constexpr int memory = 144;

    void reset() noexcept
    {
        toRate.reset();
        fromFourTimes.reset();
        fromEightTimes.reset();
    }

    /** n (1 to maxSliceFrames) samples into out from factor (2, 4 or 8) x n
        values of stream, earlier first. */
    void process (const float* stream, float* out, int n, int factor) noexcept
    {
        float fourTimes[4 * maxSliceFrames], twice[2 * maxSliceFrames];
        if (factor == 8)
        {
            fromEightTimes.process (stream, fourTimes, 4 * n);
            stream = fourTimes;
        }
        if (factor >= 4)
        {
            fromFourTimes.process (stream, twice, 2 * n);
            stream = twice;
        }
        toRate.process (stream, out, n);
    }

    /** How far the output lags the stream, in samples of the rate, when the
        stream's value j of output i (0 <= j < factor) stands for the time
        i + j / factor. */
    static constexpr double delay (int factor) noexcept
    {
        // A stage fed at f times the rate centres each output on its later
        // input less delayInInputs, in samples of f times the rate.
        double lag = RateFilter::delayInInputs / 2.0;
        if (factor >= 4)
            lag += ShortFilter<4>::delayInInputs / 4.0;
        if (factor >= 8)
            lag += ShortFilter<8>::delayInInputs / 8.0;
        return lag - (factor - 1.0) / factor;
    }

private:
    /** From twice the rate: -6 dB at 0.475 of the rate, a transition from
        0.45 to 0.5 of it. */
    using RateFilter = HalvingFilter<257, maxSliceFrames>;

    /** From f times the rate: half-bands whose wide transitions still keep
        0 to 0.5 of the rate and stop all that would fold into it. */
    template <int f>
    using ShortFilter = HalvingFilter<31, f / 2 * maxSliceFrames>;

    inline static const RateFilter::Taps rateTaps = RateFilter::design (0.2375, 10.06);
    inline static const ShortFilter<4>::Taps halfBandTaps = ShortFilter<4>::design (0.25, 10.0);

    RateFilter toRate{ rateTaps };
    ShortFilter<4> fromFourTimes{ halfBandTaps };
    ShortFilter<8> fromEightTimes{ halfBandTaps };
};
} // namespace Vespra
