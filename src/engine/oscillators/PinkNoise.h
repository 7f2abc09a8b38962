#pragma once

#include "../filters/Float4.h"

namespace Vespra
{
/** Paul Kellet's refined pink-noise filter: six leaky integrators and one
    one-sample term over white noise, within 0.05 dB of -3 dB per octave above
    9.2 Hz at 44.1 kHz. */
struct PinkNoise
{
    static constexpr int numIntegrators = 6;
    static constexpr float decay[numIntegrators]{ 0.99886f, 0.99332f, 0.96900f, 0.86650f, 0.55000f, -0.7616f };
    static constexpr float weight[numIntegrators]{ 0.0555179f, 0.0750759f, 0.1538520f, 0.3104856f, 0.5329522f, -0.0168980f };
    static constexpr float directWeight = 0.5362f; // of the white sample itself
    static constexpr float delayedWeight = 0.115926f; // of the last white sample, b6

    // The integrators b0..b5 as the lanes of two Float4s, stepped together
    // (the last two lanes stay 0); b6 changes only after the sum.
    Float4 b0to3{}, b4to5{};
    float b6 = 0;

    void reset() noexcept
    {
        b0to3 = Float4{};
        b4to5 = Float4{};
        b6 = 0;
    }

    float processSample (float white) noexcept
    {
        b0to3 = Float4{ decay[0], decay[1], decay[2], decay[3] } * b0to3 + white * Float4{ weight[0], weight[1], weight[2], weight[3] };
        b4to5 = Float4{ decay[4], decay[5], 0.0f, 0.0f } * b4to5 + white * Float4{ weight[4], weight[5], 0.0f, 0.0f };
        const float pink = b0to3[0] + b0to3[1] + b0to3[2] + b0to3[3] + b4to5[0] + b4to5[1] + b6 + white * directWeight;
        b6 = white * delayedWeight;
        return pink;
    }
};
} // namespace Vespra
