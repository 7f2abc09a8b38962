#pragma once

#include "BinRouting.h"
#include "RealFft.h"
#include "SpectralEnvelope.h"

#include <complex>
#include <vector>

namespace Vespra
{
/** Pitch shift of short-time spectra with the timing kept, one frame at a
    time, on regions: each spectral peak owns the bins around it, up to the
    power minimum towards the next peak.
    - A sinusoidal peak (the phase of its neighbour bin advances at the same
      frequency) moves its region unchanged in shape to the transposed
      frequency (Laroche-Dolson region shifting), the region's phases locked
      to the peak's (identity phase locking). A unit rotation per output bin
      carries the phase offset between output and input from frame to frame,
      advanced by the extra phase that the transposed frequency gains in a
      hop; a peak that jumps in energy restarts it from the region's group
      delay.
    - Any other region (noise, an impulse) is stretched by the factor over the
      bins it maps to, rotated so that its group delay, and with it the time
      of an attack, stays, and scaled by 1 / sqrt (factor) so that noise
      keeps the level it has on tape at that speed.
    With the formants kept, each region is scaled by the spectral envelope at
    its new frequency over that at its old, and the frame as a whole keeps the
    energy it would have without that correction.
    Peaks come from the power summed over the channels and every channel takes
    the same rotations, so a stereo image keeps its phase differences.
    Nothing lands above the Nyquist frequency. The phase measures of all peaks
    run together in loops over arrays, which vectorise. prepare allocates;
    nothing else does. Audio thread after prepare. */
class SpectralShifter
{
public:
    /** blockSize: the analysis window's length, for drawing sinusoids anew
        (0: interpolate them as any region). */
    void prepare (int channels, int fftSize, int hopSize, double sampleRate, int blockSize = 0);
    void reset() noexcept;

    /** Where the caller puts a channel's spectrum of the frame (fftSize / 2 + 1 bins). */
    fftwf_complex* spectrum (int channel) noexcept { return current[(size_t) channel].get(); }

    /** Finds the peaks and their moves for a frequency factor. envelopeFactor
        is how far the spectral envelope moves: the transpose factor lets the
        formants follow the partials, 1 keeps them. Returns false for a silent
        frame, which synthesises to nothing. */
    bool analyse (double transpose, double envelopeFactor) noexcept;

    /** A channel's shifted spectrum after analyse. */
    void synthesise (int channel, fftwf_complex* out) noexcept;

    /** Keeps this frame as the one that the next frame's phases are measured against. */
    void finishFrame() noexcept;

private:
    struct Peak
    {
        int bin = 0;
        int regionStart = 0, regionEnd = 0; // input bins [start, end)
        bool onset = false; // jumped in power since the last frame
        double frequency = 0; // the true frequency that the region moves by, in bins
    };

    /** What the regions of a frame bring to the output, as power summed
        over the channels: as they are, and with their formant gains. */
    struct Energies
    {
        double plain = 0, corrected = 0;
    };

    float* powerBins() noexcept { return power.data() + guardBins; }
    const float* powerBins() const noexcept { return power.data() + guardBins; }
    float measurePower() noexcept;
    void findPeaks (float floor) noexcept;
    void findRegions() noexcept;
    void countPeaksBelowNyquist() noexcept;
    void measurePhaseAdvances() noexcept;
    void locatePeak (int index) noexcept;
    void measureFormantGains (double envelopeFactor) noexcept;
    void placePeak (int index, bool correctFormants, Energies& frame) noexcept;
    double routeShifted (const Peak& peak, int targetStart, int targetEnd, float gain) noexcept;
    double routeStretched (const Peak& peak, int targetStart, int targetEnd, float gain) noexcept;
    void keepLoudness (bool correctFormants, const Energies& frame) noexcept;
    void updateStretchedAdvance() noexcept;
    double interpolatedBin (int bin) const noexcept;
    double phaseSlope (int bin) const noexcept;
    std::complex<float> trackedRotation (double frequency) const noexcept;

    static constexpr int guardBins = 3; // below 0 and above the last bin, so peak tests need no bounds

    int numChannels = 0, fftSize = 0, hopSize = 0, numBins = 0;
    int maxGap = 1; // bins without a peak before one is placed anyway
    int lobeBins = 0; // half the window's main lobe, and a bin: no filler peak comes this near a maximum
    float maxSpread = 0; // radians: largest difference of phase advance between a sinusoid's neighbouring bins
    std::vector<FftBins> current, previous; // per channel, numBins + 2 (the extra bins stay 0)
    std::vector<float> power; // summed over channels, with guard bins
    std::vector<float> binAdvanceRe, binAdvanceIm; // per bin, the phase advance since the last frame (now times the conjugate of before) summed over channels
    std::vector<float> previousPower;
    std::vector<std::complex<float>> rotation, previousRotation; // unit, per output bin
    std::vector<std::complex<float>> stretchedAdvance; // per output bin: extra phase advance in a hop when stretched
    double stretchedAdvancePerBin = 0; // its angle's growth from one bin to the next
    std::vector<int> localMaxima; // per bin, 1 for a local maximum above the floor (int: no aliasing with the power)
    std::vector<Peak> peaks;
    int numPeaks = 0;
    int numPeaksBelowNyquist = 0; // the first peaks, whose regions land below the Nyquist frequency

    // Per peak, from measurePhaseAdvances: the phase advance since the last
    // frame at the peak's bin and at its neighbour, as real and imaginary
    // parts and as angles, and what follows from them.
    std::vector<float> peakAdvanceRe, peakAdvanceIm, neighbourAdvanceRe, neighbourAdvanceIm, peakAdvance, neighbourAdvance, expectedAdvance;
    std::vector<float> deviation; // bins from the peak's bin to its true frequency
    std::vector<int> impulsive; // 1 when the region is stretched
    std::vector<float> formantGains; // envelope at the new frequency over that at the old, as amplitude

    SpectralEnvelope envelope;
    BinRouting routing;
    double plainEnergy = 0, correctedEnergy = 0; // smoothed over frames, without and with the formant gains
    float loudnessScale = 1;
    double frameTranspose = 1, lastTranspose = 1;
    double extraAdvancePerBin = 0; // extra phase advance in a hop of a partial transposed from each input bin
    bool sounded = false;
};
} // namespace Vespra
