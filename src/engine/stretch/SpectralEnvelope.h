#pragma once

#include <vector>

namespace Vespra
{
/** Smooth spectral envelope of one frame, as natural log of power. The power
    is reduced to its maximum in bands of about 40 Hz, held at the local
    maximum over +-150 Hz so that the envelope rides on the partials instead
    of sagging between them, and smoothed by two moving averages of +-150 Hz.
    prepare allocates; analyse and levelAt never do. */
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
    void holdMaxima() noexcept;
    void smooth() noexcept;

    int binCount = 0;
    int binsPerBand = 1;
    int reach = 1; // bands on each side for the hold and the averages
    std::vector<float> level, scratch;
};
} // namespace Vespra
