#pragma once

#include <algorithm>
#include <vector>

namespace Vespra
{
/** Smooth spectral envelope of one frame, as natural log of power. The power
    is reduced to its maximum in bands of about 40 Hz; the bands that stand
    above their neighbours (the peaks of the partials) are joined by straight
    lines, so that the envelope neither sags between partials nor fills the
    valleys between formants, and a moving average over three bands takes off
    the corners. Beyond the outermost peaks the envelope is held flat.
    A formant is drawn by several partials. Peaks more than 60 dB below the
    loudest band (the window's leakage, a far noise floor) do not count, nor
    does a peak that stands more than 30 dB above the peaks on either side of
    it (an isolated partial over noise): it takes the envelope of what
    surrounds it, so that it keeps its level against that when it moves. Only
    when nothing else is left do isolated partials draw the envelope, which is
    then flat between and around them.
    prepare allocates; analyse and levelAt never do. */
class SpectralEnvelope
{
public:
    /** numBins: bins of the spectra to come; binHz: their spacing. */
    void prepare (int numBins, double binHz);

    /** Takes the frame's power per bin (numBins values). */
    void analyse (const float* power) noexcept;

    /** Log power of the envelope at a fractional bin; ends held flat. */
    float levelAt (double bin) const noexcept
    {
        const float position = std::clamp ((float) (bin * bandsPerBin) - 0.5f, 0.0f, lastBand);
        const auto below = (size_t) position;
        return level[below] + (level[below + 1] - level[below]) * (position - (float) below);
    }

private:
    void takeBandMaxima (const float* power) noexcept;
    void findPeaks() noexcept;
    bool isIsolated (int index) const noexcept; // index into peaks
    void joinPeaks (bool includeIsolated) noexcept;
    void drawLine (int from, int to) noexcept;
    void smooth() noexcept;

    int binCount = 0;
    int numBands = 0;
    int binsPerBand = 1;
    double bandsPerBin = 1;
    float lastBand = 0; // index of the last band
    float loudest = 0; // log power of the loudest band
    std::vector<float> level, scratch;
    std::vector<int> peaks; // bands, in rising order
    int numPeaks = 0;
};
} // namespace Vespra
