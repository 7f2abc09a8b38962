#pragma once

#include <vector>

namespace Vespra
{
/** Keeps a transposed frame's energy from coming before or after the input
    frame's: a pitch shift leaves the time envelope as it is, but a frame's
    spectral changes spread a click or a drum's attack over the whole window
    (pre-echo). The frames are cut into segments of about 2 ms; where the
    transposed frame's share of the energy in a segment stands more than
    headroom above the input's share, held over the segments around it (so
    that the slow beat of a low tone never counts), it is brought down to it,
    with the gain moving linearly between segment centres. A steady sound
    never comes near the limit. Frames are zero-phase (the window's centre at
    index 0) in a transform of fftSize. prepare allocates; nothing else does. */
class AttackGuard
{
public:
    void prepare (int channels, int blockSize, int fftSize, int segmentSize);

    /** Starts a frame. */
    void clear() noexcept;

    /** Takes a channel's windowed input frame. */
    void addInput (int channel, const float* frame) noexcept;

    /** Takes a channel's transposed frame. */
    void addOutput (int channel, const float* frame) noexcept;

    /** A channel's input energies per segment, as addInput leaves them. */
    float* inputEnergies (int channel) noexcept { return inputs.data() + channel * numSegments; }
    int segments() const noexcept { return numSegments; }

    /** Works out the gains from the channels taken (channels left out
        count as silence); false when none is needed. Channels taken twice
        over with the same frames give the same gains as one, bit for bit. */
    bool findGains() noexcept;

    /** Multiplies a channel's transposed frame by the gains. */
    void apply (float* frame) const noexcept;

private:
    /** Calls use (segment, offset in it, values, count) for the runs of the
        frame's values that fall into one segment, in time order. */
    template <typename Use>
    void forSegments (float* frame, Use&& use) const noexcept;
    void addEnergies (const float* frame, float* energies) noexcept;
    void sumChannels (const std::vector<float>& perChannel, std::vector<float>& sum) const noexcept;

    int numChannels = 0, blockSize = 0, fftSize = 0, segmentSize = 1, numSegments = 0;
    std::vector<float> inputs, outputs; // per channel, numSegments each
    std::vector<float> input, output, held, gains;
    std::vector<float> edges; // gains at the segments' edges, numSegments + 1
};
} // namespace Vespra
