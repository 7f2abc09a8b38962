#pragma once

#include <array>

namespace Vespra
{
/** The FM Carrier route's delay line in Keep Length mode: a circular line of
    the sample's mono signal that the carrier reads delay frames late, the read
    point moved by Mod 1 up to maxSwing frames either way and interpolated
    linearly. The stretcher cannot look ahead, so the delay gives the
    modulator room on both sides. Its size is fixed, so it needs no prepare.
    Audio thread only. */
class CarrierDelay
{
public:
    static constexpr int size = 2048; // a power of two: indices wrap by masking
    static constexpr int delay = 640;
    static constexpr int maxSwing = 638;

    /** Zeros the line and starts writing at its first frame (note-on). */
    void reset() noexcept;

    /** Writes one frame and reads the line delay frames back, moved forward
        by swing frames (limited to +-maxSwing). */
    float processSample (float mono, double swing) noexcept;

private:
    std::array<float, size> line{};
    int writeIndex = 0;
};
} // namespace Vespra
