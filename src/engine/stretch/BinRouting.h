#pragma once

#include "HannLobe.h"

#include <fftw3.h>

#include <complex>
#include <vector>

namespace Vespra
{
/** The routes that carry one frame's input bins to its output bins, listed
    once for all channels: an output bin takes the input between two
    neighbouring bins (their complex mean weighted by the fraction, brought
    to their mean power so that neither partly cancelling phases nor the
    lobe's curve between them loses level), rotated and scaled.
    A shifted region is one run: neighbouring output bins read neighbouring
    input bins with one fraction and rotation, in a loop straight over the
    spectra. A stretched region's bins each read and rotate on their own: they
    are applied in chunks whose input values are gathered first, so that the
    arithmetic runs in loops over plain arrays, and added into place after.
    The loops vectorise. prepare allocates; nothing else does. Audio thread
    after prepare. */
class BinRouting
{
public:
    /** Room for numBins output bins: at most numBins shifted runs and
        numBins stretched bins. */
    void prepare (int numBins);

    /** With the analysis window's lobe known, a shifted region that holds a
        sinusoid moves it exactly: see addShifted. */
    void prepareLobe (int blockSize, int fftSize) { lobe.prepare (blockSize, fftSize); }

    /** Forgets the routes of the last frame. */
    void reset() noexcept { numRuns = numStretched = numShapes = 0; }

    /** Output bins [start, end) read the input at bin + offset, fraction of
        the way to the next bin, all rotated by rotation. Returns the sum of
        power (per input bin) over the bins read. With a sinusoid's frequency
        (in input bins, 0 or more) and the lobe prepared, the sinusoid that
        fits the bins read best is taken out of them and drawn anew at its
        moved frequency with the window's own lobe, and only the rest is
        interpolated: interpolating a lobe between bins bends the frame's
        envelope in time, which the overlapping frames turn into a ripple. */
    double addShifted (int start, int end, int offset, float fraction, std::complex<float> rotation, const float* power, float frequency = -1.0f) noexcept;

    /** Output bins [start, end) read the input at bin * step, each rotated by
        rotations[bin] and scaled by gain; the output bins of stretched
        regions do not overlap. Returns the sum of power (per input bin) over
        the bins below the positions read. */
    double addStretched (int start, int end, float step, const std::complex<float>* rotations, float gain, const float* power) noexcept;

    /** Overwrites numBins bins of out with the routed bins of in, scaled by
        gain. in must hold a bin beyond the last one that a route reads. */
    void apply (const fftwf_complex* in, fftwf_complex* out, int numBins, float gain) noexcept;

private:
    struct Run
    {
        int target = 0, source = 0, length = 0;
        float fraction = 0, rotationRe = 0, rotationIm = 0;
        float frequency = -1; // of the sinusoid drawn anew, in input bins; negative for none
        // For a drawn sinusoid: the bins it is fitted to, [near, far) of the
        // run drawn, where its lobe values start, 1 / the fit's weight.
        int fitFirst = 0, fitLast = -1, near = 0, far = 0, shapes = 0;
        float inverseWeight = 0;
    };

    static constexpr int chunk = 256;

    void modelRun (Run& run) noexcept;
    void applyModelled (const fftwf_complex* in, fftwf_complex* out, const Run& run, float gain) const noexcept;
    void applyStretched (const fftwf_complex* in, fftwf_complex* out, int first, int size, float gain) noexcept;

    HannLobe lobe;
    std::vector<float> binShapes, drawShapes; // the drawn runs' lobe values, run after run
    int numShapes = 0;
    std::vector<Run> runs;
    int numRuns = 0;
    // Stretched bins, one by one.
    std::vector<int> target, source;
    std::vector<float> fraction, rotationRe, rotationIm;
    int numStretched = 0;
    // One chunk's gathered input pairs and results.
    std::vector<float> lowRe, lowIm, highRe, highIm, outRe, outIm;
};
} // namespace Vespra
