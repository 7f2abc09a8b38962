#pragma once

#include "RealFft.h"
#include "SpectralEnvelope.h"

#include <complex>
#include <vector>

namespace Vespra
{
/** Pitch shift of short-time spectra with the timing kept, one frame at a
    time, on regions: each spectral peak owns the bins around it, up to the
    power minimum towards the next peak.
    - A sinusoidal peak (its neighbour bin turns at the same frequency) moves
      its region unchanged in shape to the transposed frequency
      (Laroche-Dolson region shifting), the region's phases locked to the
      peak's (identity phase locking). A unit rotation per output bin carries
      the phase offset between output and input from frame to frame, advanced
      by the extra phase that the transposed frequency gains in a hop; a peak
      that jumps in energy restarts it from the region's group delay.
    - Any other region (noise, an impulse) is stretched by the factor over the
      bins it maps to, turned so that its group delay, and with it the time
      of an attack, stays, and scaled by 1 / sqrt (factor) so that noise
      keeps the level it has on tape at that speed.
    Peaks come from the power summed over the channels and every channel turns
    by the same rotations, so a stereo image keeps its phase differences.
    Nothing lands above the Nyquist frequency. prepare allocates; nothing else
    does. Audio thread after prepare. */
class SpectralShifter
{
public:
    void prepare (int channels, int fftSize, int hopSize, double sampleRate);
    void reset() noexcept;

    /** Where the caller puts a channel's spectrum of the frame (fftSize / 2 + 1 bins). */
    fftwf_complex* spectrum (int channel) noexcept { return current[(size_t) channel].get(); }

    /** Finds the peaks and their moves for a frequency factor. envelopeFactor
        is how far the spectral envelope moves: the transpose factor lets the
        formants follow the partials, 1 keeps them. Returns false for a silent
        frame, which synthesises to nothing. */
    bool analyse (double transpose, double envelopeFactor) noexcept;

    /** A channel's shifted spectrum after analyse. */
    void synthesise (int channel, fftwf_complex* out) const noexcept;

    /** Keeps this frame as the one that the next frame's phases are measured against. */
    void finishFrame() noexcept;

private:
    struct Peak
    {
        int bin = 0;
        int regionStart = 0, regionEnd = 0; // input bins [start, end)
        int cellStart = 0, cellEnd = 0; // output bins [start, end) that the region maps onto
        bool stretched = false;
        int outputStart = 0, outputEnd = 0; // output bins [start, end) written
        // Shifted: output bin k reads input bins k + offset and k + offset + 1,
        // the second with weight sourceFraction.
        int sourceOffset = 0;
        float sourceFraction = 0;
        std::complex<float> rotation{ 1.0f, 0.0f }; // shifted: unit, for the whole region
        float gain = 1;
    };

    float* powerBins() noexcept { return power.data() + guardBins; }
    const float* powerBins() const noexcept { return power.data() + guardBins; }
    float measurePower() noexcept;
    void findPeaks (float floor) noexcept;
    void findRegions() noexcept;
    void placePeak (Peak& peak, double transpose, double envelopeFactor, bool correctFormants) noexcept;
    void shiftRegion (Peak& peak, double sourceBin, double transpose, bool onset) noexcept;
    void stretchRegion (Peak& peak, double transpose, bool onset) noexcept;
    void updateBinAdvance (double transpose) noexcept;
    void addShifted (const Peak& peak, const fftwf_complex* in, fftwf_complex* out) const noexcept;
    void addStretched (const Peak& peak, const fftwf_complex* in, fftwf_complex* out) const noexcept;
    std::complex<float> frameTurn (int bin) const noexcept;
    double phaseAdvanceBin (int bin) const noexcept;
    bool isImpulsive (int bin) const noexcept;
    double interpolatedBin (int bin) const noexcept;
    double phaseSlope (int bin) const noexcept;
    std::complex<double> trackedRotation (double sourceBin, double transpose) const noexcept;
    double formantGain (double sourceBin, double outputBin, double envelopeFactor) const noexcept;

    static constexpr int guardBins = 3; // below 0 and above the last bin, so peak tests need no bounds

    int numChannels = 0, fftSize = 0, hopSize = 0, numBins = 0;
    int maxGap = 1; // bins without a peak before one is placed anyway
    std::vector<FftBins> current, previous; // per channel, numBins + 2 (the extra bins stay 0)
    std::vector<float> power; // summed over channels, with guard bins
    std::vector<float> previousPower;
    std::vector<std::complex<float>> rotation, previousRotation; // unit, per output bin
    std::vector<std::complex<float>> binAdvance; // per output bin: extra turn in a hop when stretched
    double binAdvanceStep = 0; // its turn from one bin to the next
    std::vector<int> standsOut; // per bin, 1 for a local maximum above the floor (int: no aliasing with the power)
    std::vector<Peak> peaks;
    int numPeaks = 0;
    SpectralEnvelope envelope;
    double frameTranspose = 1, lastTranspose = 1;
    float inverseTranspose = 1;
    bool sounded = false;
};
} // namespace Vespra
