#pragma once

#include <cmath>
#include <vector>

namespace Vespra
{
/** The spectrum of the stretcher's zero-phase Hann window (a block of
    blockSize frames centred on sample 0 of an fftSize transform) at a
    fractional distance from a sinusoid's frequency, in bins: what a steady
    sinusoid of complex amplitude a leaves in bin k is a times at (k - f).
    Real, because the window is symmetric about its centre. Tabulated finely
    out to reach bins, 0 beyond. prepare allocates; at never does. */
class HannLobe
{
public:
    static constexpr float reach = 8.0f; // bins either side: the sidelobes there lie 60 dB down

    void prepare (int blockSize, int fftSize);

    bool prepared() const noexcept { return !table.empty(); }

    float at (float bins) const noexcept
    {
        const float position = std::abs (bins) * stepsPerBin;
        if (!(position < lastStep))
            return 0.0f;
        const auto below = (int) position;
        const float t = position - (float) below;
        return table[(size_t) below] + (table[(size_t) below + 1] - table[(size_t) below]) * t;
    }

private:
    static constexpr float stepsPerBin = 128.0f;
    float lastStep = 0;
    std::vector<float> table;
};
} // namespace Vespra
