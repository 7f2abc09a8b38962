#pragma once

#include <vector>

namespace Vespra
{
/** Smooth spectral envelope of one frame, as natural log of power. The power
    is reduced to its maximum in bands of about 40 Hz; the bands that stand
    above their neighbours (the tops of the partials) are joined by straight
    lines, so that the envelope neither sags between partials nor fills the
    valleys between formants, and a moving average over three bands takes off
    the corners. prepare allocates; analyse and levelAt never do. */
class SpectralEnvelope
{
public:
    /** numBins: bins of the spectra to come; binHz: their spacing. */
    void prepare (int numBins, double binHz);

    /** Takes the frame's power per bin (numBins values). */
    void analyse (const float* power) noexcept;

    /** Log power of the envelope at a fractional bin; ends held flat. */
    float levelAt (double bin) const noexcept;

private:
    void takeBandMaxima (const float* power) noexcept;
    bool standsOut (int band) const noexcept;
    void joinTops() noexcept;
    void smooth() noexcept;

    int binCount = 0;
    int binsPerBand = 1;
    std::vector<float> level, scratch;
};
} // namespace Vespra
