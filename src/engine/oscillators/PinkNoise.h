#pragma once

namespace Vespra
{
/** Paul Kellet's refined pink-noise filter: six leaky integrators and one
    one-sample term over white noise, within 0.05 dB of -3 dB per octave above
    9.2 Hz at 44.1 kHz. */
struct PinkNoise
{
    float b[7]{};

    void reset() noexcept
    {
        for (auto& state : b)
            state = 0;
    }

    float process (float white) noexcept
    {
        b[0] = 0.99886f * b[0] + white * 0.0555179f;
        b[1] = 0.99332f * b[1] + white * 0.0750759f;
        b[2] = 0.96900f * b[2] + white * 0.1538520f;
        b[3] = 0.86650f * b[3] + white * 0.3104856f;
        b[4] = 0.55000f * b[4] + white * 0.5329522f;
        b[5] = -0.7616f * b[5] - white * 0.0168980f;
        const float pink = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + white * 0.5362f;
        b[6] = white * 0.115926f;
        return pink;
    }
};
} // namespace Vespra
