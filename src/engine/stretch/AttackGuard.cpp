#include "AttackGuard.h"

#include <algorithm>
#include <cmath>

namespace Vespra
{
namespace
{
    constexpr float headroom = 4.0f; // 6 dB: a share of energy that far above the input's is cut
    constexpr float floorShare = 1.0e-5f; // 50 dB below the loudest input segment counts as silence
    constexpr int holdBack = 12; // segments after a loud one that may stay as loud: about 11 ms, longer than a low tone's beat
    constexpr int holdAhead = 1; // and before it: the attack's own segment edge

    float sumOf (const std::vector<float>& values)
    {
        float sum = 0.0f;
        for (const float value : values)
            sum += value;
        return sum;
    }
} // namespace

void AttackGuard::prepare (int channels, int block, int size, int segment)
{
    numChannels = channels;
    blockSize = block;
    fftSize = size;
    segmentSize = std::max (1, segment);
    numSegments = (block + segmentSize - 1) / segmentSize;
    for (auto* list : { &input, &output, &held, &gains })
        list->assign ((size_t) numSegments, 0.0f);
    for (auto* list : { &inputs, &outputs })
        list->assign ((size_t) (numChannels * numSegments), 0.0f);
}

void AttackGuard::clear() noexcept
{
    std::fill (inputs.begin(), inputs.end(), 0.0f);
    std::fill (outputs.begin(), outputs.end(), 0.0f);
}

void AttackGuard::addInput (int channel, const float* frame) noexcept
{
    addEnergies (frame, inputs.data() + channel * numSegments, blockSize, fftSize, segmentSize);
}

void AttackGuard::addOutput (int channel, const float* frame) noexcept
{
    addEnergies (frame, outputs.data() + channel * numSegments, blockSize, fftSize, segmentSize);
}

void AttackGuard::sumChannels (const std::vector<float>& perChannel, std::vector<float>& sum) const noexcept
{
    std::copy_n (perChannel.begin(), numSegments, sum.begin());
    for (int channel = 1; channel < numChannels; ++channel)
        for (int s = 0; s < numSegments; ++s)
            sum[(size_t) s] += perChannel[(size_t) (channel * numSegments + s)];
}

void AttackGuard::addEnergies (const float* frame, float* energies, int blockSize, int fftSize, int segmentSize) noexcept
{
    // Time n of the block lies at index n - centre of the zero-phase frame.
    const int centre = blockSize / 2;
    for (int n = 0; n < blockSize; ++n)
    {
        const float value = frame[(n - centre + fftSize) & (fftSize - 1)];
        energies[n / segmentSize] += value * value;
    }
}

bool AttackGuard::findGains() noexcept
{
    sumChannels (inputs, input);
    sumChannels (outputs, output);
    const float inputTotal = sumOf (input), outputTotal = sumOf (output);
    if (!(inputTotal > 0.0f && outputTotal > 0.0f))
        return false;
    float loudest = 0.0f;
    for (int s = 0; s < numSegments; ++s)
    {
        float most = 0.0f;
        for (int j = std::max (0, s - holdBack); j <= std::min (numSegments - 1, s + holdAhead); ++j)
            most = std::max (most, input[(size_t) j]);
        held[(size_t) s] = most;
        loudest = std::max (loudest, most);
    }
    bool cut = false;
    const float floor = floorShare * loudest;
    for (int s = 0; s < numSegments; ++s)
    {
        const float allowed = headroom * (held[(size_t) s] + floor) / inputTotal;
        const float share = output[(size_t) s] / outputTotal;
        gains[(size_t) s] = share > allowed ? std::sqrt (allowed / share) : 1.0f;
        cut = cut || share > allowed;
    }
    return cut;
}

void AttackGuard::apply (float* frame) const noexcept
{
    const int centre = blockSize / 2;
    for (int n = 0; n < blockSize; ++n)
    {
        // Linear between segment centres, held beyond the outer ones.
        const float position = std::clamp (((float) n + 0.5f) / (float) segmentSize - 0.5f, 0.0f, (float) (numSegments - 1));
        const auto below = std::min ((int) position, numSegments - 2);
        const float t = position - (float) below;
        const float gain = numSegments > 1 ? gains[(size_t) below] + (gains[(size_t) below + 1] - gains[(size_t) below]) * t : gains[0];
        frame[(n - centre + fftSize) & (fftSize - 1)] *= gain;
    }
}
} // namespace Vespra
