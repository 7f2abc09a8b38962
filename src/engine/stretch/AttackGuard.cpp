#include "AttackGuard.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Vespra
{
namespace
{
    constexpr float headroom = 4.0f; // 6 dB: a share of energy that far above the input's is cut
    constexpr float floorShare = 1.0e-5f; // 50 dB below the loudest input segment counts as silence
    constexpr int holdBack = 12; // segments after a loud one that may stay as loud: about 11 ms, longer than a low tone's beat
    constexpr int holdAhead = 1; // and before it: the attack's own segment edge

    /** Eight running sums side by side, so that the loop vectorises. */
    float sumOfSquares (const float* values, int count) noexcept
    {
        constexpr int lanes = 8;
        float sums[lanes]{};
        int i = 0;
        for (; i + lanes <= count; i += lanes)
            for (int lane = 0; lane < lanes; ++lane)
                sums[lane] += values[i + lane] * values[i + lane];
        for (; i < count; ++i)
            sums[0] += values[i] * values[i];
        return ((sums[0] + sums[1]) + (sums[2] + sums[3])) + ((sums[4] + sums[5]) + (sums[6] + sums[7]));
    }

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
    edges.assign ((size_t) numSegments + 1, 1.0f);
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
    addEnergies (frame, inputs.data() + channel * numSegments);
}

void AttackGuard::addOutput (int channel, const float* frame) noexcept
{
    addEnergies (frame, outputs.data() + channel * numSegments);
}

void AttackGuard::sumChannels (const std::vector<float>& perChannel, std::vector<float>& sum) const noexcept
{
    std::copy_n (perChannel.begin(), numSegments, sum.begin());
    for (int channel = 1; channel < numChannels; ++channel)
        for (int s = 0; s < numSegments; ++s)
            sum[(size_t) s] += perChannel[(size_t) (channel * numSegments + s)];
}

template <typename Use>
void AttackGuard::forSegments (float* frame, Use&& use) const noexcept
{
    // Time n of the block lies at index n - centre of the zero-phase frame:
    // the block's first half at the frame's end, its second at the start.
    const int centre = blockSize / 2;
    const auto pieces = { std::pair (0, frame + fftSize - centre), std::pair (centre, frame) };
    const int ends[] = { centre, blockSize };
    int piece = 0;
    for (const auto& [first, values] : pieces)
    {
        for (int n = first; n < ends[piece];)
        {
            const int segment = n / segmentSize;
            const int end = std::min (ends[piece], (segment + 1) * segmentSize);
            use (segment, n - segment * segmentSize, values + (n - first), end - n);
            n = end;
        }
        ++piece;
    }
}

void AttackGuard::addEnergies (const float* frame, float* energies) noexcept
{
    forSegments (const_cast<float*> (frame), [energies] (int segment, int, const float* values, int count)
                 { energies[segment] += sumOfSquares (values, count); });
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
    // At each segment's edges the lower gain of the two sides.
    for (int s = numSegments; s > 0; --s)
        edges[(size_t) s] = std::min (gains[(size_t) s - 1], gains[(size_t) std::min (s, numSegments - 1)]);
    edges[0] = gains[0];
    return cut;
}

void AttackGuard::apply (float* frame) const noexcept
{
    // Linear across each segment from the gain at its start to that at its end.
    forSegments (frame, [this] (int segment, int offset, float* values, int count)
                 {
                     const float first = edges[(size_t) segment];
                     const float step = (edges[(size_t) segment + 1] - first) / (float) segmentSize;
                     if (first == 1.0f && step == 0.0f)
                         return;
                     for (int i = 0; i < count; ++i)
                         values[i] *= first + step * (float) (offset + i); });
}
} // namespace Vespra
