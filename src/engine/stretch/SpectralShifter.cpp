#include "SpectralShifter.h"

#include "PhaseMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Vespra
{
namespace
{
    using PhaseMath::angleOf;
    using PhaseMath::twoPi;
    using PhaseMath::unitPhasor;
    using PhaseMath::wrap;

    constexpr float onsetJump = 4.0f; // power ratio (6 dB) between frames that restarts a peak's phase
    constexpr float peakFloor = 1.0e-12f; // peaks more than 120 dB below the loudest bin are ignored
    constexpr double maxGapHz = 90.0; // a flat stretch longer than this still gets a peak
    constexpr double impulsiveSpread = 0.5; // bins between the frequencies of a peak and its neighbour
    constexpr double maxBoostDb = 20.0; // formant correction limits: a quiet band (noise, an empty
    constexpr double maxCutDb = 60.0; // top octave) moved down is not lifted into hearing
    constexpr double nepersPerDb = 0.11512925464970229; // ln 10 / 20
    constexpr double loudnessMemory = 0.5; // share of the earlier frames' energies kept at each frame

    /** A channel's power and phase advance (now times the conjugate of
        before) per bin, added to what the sums hold, or in their place for
        the first channel; now and before hold interleaved real and
        imaginary parts. */
    void sumPowerAndAdvances (const float* __restrict now,
                              const float* __restrict before,
                              int count,
                              bool firstChannel,
                              float* __restrict power,
                              float* __restrict advanceRe,
                              float* __restrict advanceIm) noexcept
    {
        for (int bin = 0; bin < count; ++bin)
        {
            const float re = now[2 * bin], im = now[2 * bin + 1];
            const float oldRe = before[2 * bin], oldIm = before[2 * bin + 1];
            const float binPower = re * re + im * im;
            const float binAdvanceRe = re * oldRe + im * oldIm;
            const float binAdvanceIm = im * oldRe - re * oldIm;
            power[bin] = firstChannel ? binPower : power[bin] + binPower;
            advanceRe[bin] = firstChannel ? binAdvanceRe : advanceRe[bin] + binAdvanceRe;
            advanceIm[bin] = firstChannel ? binAdvanceIm : advanceIm[bin] + binAdvanceIm;
        }
    }

    std::complex<float> crossProduct (const fftwf_complex& a, const fftwf_complex& b)
    {
        return { a[0] * b[0] + a[1] * b[1], a[1] * b[0] - a[0] * b[1] }; // a * conj (b)
    }

    /** A phase ramp: first, first step, first step^2 ... into count values.
        Four values advance side by side, each by step^4, so that no product
        waits for the one before; the products are written out on the real
        and imaginary parts, as std::complex's would check each one for
        infinities. */
    void fillPhaseRamp (std::complex<float>* values, int count, std::complex<double> first, std::complex<double> step) noexcept
    {
        constexpr int lanes = 4;
        double re[lanes], im[lanes];
        re[0] = first.real();
        im[0] = first.imag();
        for (int lane = 1; lane < lanes; ++lane)
        {
            re[lane] = re[lane - 1] * step.real() - im[lane - 1] * step.imag();
            im[lane] = re[lane - 1] * step.imag() + im[lane - 1] * step.real();
        }
        const auto square = step * step;
        const auto stride = square * square;
        for (int i = 0; i < count; i += lanes)
        {
            for (int lane = 0; lane < lanes && i + lane < count; ++lane)
                values[i + lane] = { (float) re[lane], (float) im[lane] };
            for (int lane = 0; lane < lanes; ++lane)
            {
                const double advancedRe = re[lane] * stride.real() - im[lane] * stride.imag();
                im[lane] = re[lane] * stride.imag() + im[lane] * stride.real();
                re[lane] = advancedRe;
            }
        }
    }

    int ceilToInt (double x)
    {
        const int whole = (int) x;
        return whole + (whole < x ? 1 : 0);
    }

    /** e^x in place for x within +-80, within 1e-6: 2^(x log2 e) split into a
        whole power, put straight into the exponent bits, and a fraction
        within +-1/2, whose power comes from a polynomial (Taylor series of
        e^(f ln 2)). Written without branches or calls, so that it vectorises. */
    void exponentials (float* values, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            const float power = values[i] * 1.44269504f;
            const auto whole = (int) (power + (power < 0.0f ? -0.5f : 0.5f));
            const float f = (power - (float) whole) * 0.693147181f;
            const float fraction = 1.0f + f * (1.0f + f * (0.5f + f * (0.166666667f + f * (0.0416666667f + f * (0.00833333333f + f * 0.00138888889f)))));
            const auto exponentBits = (uint32_t) (whole + 127) << 23;
            float scale;
            std::memcpy (&scale, &exponentBits, sizeof (scale));
            values[i] = fraction * scale;
        }
    }

    /** Angles of complex values given as real and imaginary parts; the
        arrays do not overlap. */
    void anglesOf (const float* __restrict re, const float* __restrict im, float* __restrict angles, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            angles[i] = angleOf (re[i], im[i]);
    }

    /** From the phase advances at the peaks and at their neighbours: which
        peaks are not sinusoids (the advances differ by more than maxSpread)
        and how far each one's frequency lies from its bin (binsPerRadian per
        radian of advance beyond the bin's expected one). */
    void classifyAdvances (const float* __restrict advance,
                           const float* __restrict neighbourAdvance,
                           const float* __restrict expected,
                           float maxSpread,
                           float binsPerRadian,
                           int* __restrict impulsive,
                           float* __restrict deviation,
                           int count) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            impulsive[i] = std::abs (wrap (neighbourAdvance[i] - advance[i])) > maxSpread ? 1 : 0;
            deviation[i] = wrap (advance[i] - expected[i]) * binsPerRadian;
        }
    }
} // namespace

void SpectralShifter::prepare (int channels, int size, int hop, double sampleRate, int blockSize)
{
    numChannels = channels;
    fftSize = size;
    hopSize = hop;
    numBins = size / 2 + 1;
    const double binHz = sampleRate / size;
    maxGap = std::max (4, (int) std::lround (maxGapHz / binHz));
    maxSpread = (float) (impulsiveSpread * twoPi * hop / size);
    current.clear();
    previous.clear();
    for (int channel = 0; channel < channels; ++channel)
    {
        current.push_back (allocateBins (numBins + 2));
        previous.push_back (allocateBins (numBins + 2));
    }
    power.assign ((size_t) (numBins + 2 * guardBins), -1.0f);
    previousPower.assign ((size_t) numBins, 0.0f);
    rotation.assign ((size_t) numBins, 1.0f);
    previousRotation.assign ((size_t) numBins, 1.0f);
    stretchedAdvance.assign ((size_t) numBins, 1.0f);
    stretchedAdvancePerBin = 0.0;
    // Per-peak arrays hold the most peaks findPeaks can place: local maxima lie
    // at least 4 bins apart and fillers maxGap (at least 4) after the peak before,
    // so of any two neighbouring gaps one is at least 4 bins wide and there are
    // fewer than 2 numBins / 5 + 3 peaks. Half the bins, plus 2, holds them.
    const auto maxPeaks = (size_t) (numBins / 2 + 2);
    peaks.assign (maxPeaks, Peak{});
    localMaxima.assign ((size_t) numBins, 0);
    for (auto* list : { &binAdvanceRe, &binAdvanceIm })
        list->assign ((size_t) numBins, 0.0f);
    for (auto* list : { &peakAdvanceRe, &peakAdvanceIm, &neighbourAdvanceRe, &neighbourAdvanceIm, &peakAdvance, &neighbourAdvance, &expectedAdvance, &deviation })
        list->assign (maxPeaks, 0.0f);
    impulsive.assign (maxPeaks, 0);
    formantGains.assign (maxPeaks, 1.0f);
    envelope.prepare (numBins, binHz);
    routing.prepare (numBins);
    if (blockSize > 0)
        routing.prepareLobe (blockSize, size);
    lobeBins = blockSize > 0 ? (int) std::ceil (2.0 * size / blockSize) + 1 : 0;
    reset();
}

void SpectralShifter::reset() noexcept
{
    for (auto& bins : previous)
        std::fill_n (&bins[0][0], 2 * numBins, 0.0f);
    std::fill (previousPower.begin(), previousPower.end(), 0.0f);
    std::fill (previousRotation.begin(), previousRotation.end(), 1.0f);
    frameTranspose = lastTranspose = 1;
    plainEnergy = correctedEnergy = 0.0;
    numPeaks = 0;
    sounded = false;
}

bool SpectralShifter::analyse (double transpose, double envelopeFactor) noexcept
{
    frameTranspose = transpose;
    const float loudest = measurePower();
    numPeaks = 0;
    if (loudest > 0.0f)
        findPeaks (loudest * peakFloor);
    sounded = numPeaks > 0;
    if (!sounded)
        return false;
    findRegions();
    countPeaksBelowNyquist();
    updateStretchedAdvance();
    measurePhaseAdvances();
    extraAdvancePerBin = ((lastTranspose + transpose) * 0.5 - 1.0) * twoPi * hopSize / fftSize;

    for (int index = 0; index < numPeaksBelowNyquist; ++index)
        locatePeak (index);
    const bool correctFormants = envelopeFactor != transpose;
    if (correctFormants)
        measureFormantGains (envelopeFactor);
    routing.reset();
    Energies frame;
    for (int index = 0; index < numPeaksBelowNyquist; ++index)
        placePeak (index, correctFormants, frame);
    keepLoudness (correctFormants, frame);

    // Output bins that no region maps onto restart without rotation.
    std::fill (rotation.begin() + std::min (ceilToInt (numBins * transpose), numBins), rotation.end(), 1.0f);
    return true;
}

void SpectralShifter::synthesise (int channel, fftwf_complex* out) noexcept
{
    routing.apply (current[(size_t) channel].get(), out, numBins, loudnessScale);
}

void SpectralShifter::finishFrame() noexcept
{
    current.swap (previous);
    std::copy_n (powerBins(), numBins, previousPower.begin());
    if (sounded)
        rotation.swap (previousRotation);
    lastTranspose = frameTranspose;
}

float SpectralShifter::measurePower() noexcept
{
    // Power and the phase advance since the last frame (the current bin
    // times the conjugate of the previous one), summed over the channels, in
    // loops over whole spectra that vectorise.
    float* sum = powerBins();
    for (int channel = 0; channel < numChannels; ++channel)
        sumPowerAndAdvances (&current[(size_t) channel][0][0], &previous[(size_t) channel][0][0], numBins, channel == 0, sum, binAdvanceRe.data(), binAdvanceIm.data());

    // Four running maxima, so that no comparison waits for the one before.
    float loudest[4]{};
    int bin = 0;
    for (; bin + 4 <= numBins; bin += 4)
        for (int lane = 0; lane < 4; ++lane)
            loudest[lane] = std::max (loudest[lane], sum[bin + lane]);
    for (; bin < numBins; ++bin)
        loudest[0] = std::max (loudest[0], sum[bin]);
    return std::max (std::max (loudest[0], loudest[1]), std::max (loudest[2], loudest[3]));
}

void SpectralShifter::findPeaks (float floor) noexcept
{
    // A peak stands above three bins on either side (a sinusoid's main lobe
    // spans about as many); long flat stretches (an impulse's spectrum) get
    // one every maxGap bins so that they still move. The comparisons run
    // over all bins in a loop that vectorises, the local maxima are gathered
    // without branches, and only the gaps between them are looked at.
    const float* level = powerBins();
    int* maxima = localMaxima.data();
    for (int bin = 0, count = numBins; bin < count; ++bin)
    {
        const float here = level[bin];
        maxima[bin] = (here > floor) & (here > level[bin - 1]) & (here > level[bin - 2]) & (here > level[bin - 3])
                      & (here >= level[bin + 1]) & (here >= level[bin + 2]) & (here >= level[bin + 3]);
    }
    int numMaxima = 0;
    for (int bin = 0; bin < numBins; ++bin)
    {
        const int isMaximum = maxima[bin];
        maxima[numMaxima] = bin;
        numMaxima += isMaximum;
    }
    int lastPeak = -1;
    numPeaks = 0;
    for (int index = 0; index <= numMaxima; ++index)
    {
        const int next = index < numMaxima ? maxima[index] : numBins;
        // A filler never stands in the next maximum's main lobe, which
        // would split the lobe between two regions.
        const int fillersEnd = index < numMaxima ? next - lobeBins : next;
        for (int filler = lastPeak + maxGap; filler < fillersEnd; filler += maxGap)
            peaks[(size_t) numPeaks++].bin = lastPeak = filler;
        if (next < numBins)
            peaks[(size_t) numPeaks++].bin = lastPeak = next;
    }
}

void SpectralShifter::findRegions() noexcept
{
    const float* level = powerBins();
    peaks[0].regionStart = 0;
    for (int index = 1; index < numPeaks; ++index)
    {
        Peak& left = peaks[(size_t) index - 1];
        Peak& right = peaks[(size_t) index];
        int quietest = left.bin + 1;
        float lowest = level[quietest];
        for (int bin = quietest + 1; bin <= right.bin; ++bin)
        {
            const bool lower = level[bin] < lowest;
            lowest = lower ? level[bin] : lowest;
            quietest = lower ? bin : quietest;
        }
        left.regionEnd = right.regionStart = quietest;
    }
    peaks[(size_t) numPeaks - 1].regionEnd = numBins;
}

void SpectralShifter::countPeaksBelowNyquist() noexcept
{
    // Regions that start at or above the Nyquist frequency once transposed
    // give nothing and set no rotation: they are left out from here on.
    // Regions run in rising order, so those that land below it come first.
    numPeaksBelowNyquist = 0;
    while (numPeaksBelowNyquist < numPeaks && ceilToInt (peaks[(size_t) numPeaksBelowNyquist].regionStart * frameTranspose) < numBins)
        ++numPeaksBelowNyquist;
}

void SpectralShifter::measurePhaseAdvances() noexcept
{
    // All bins of a sinusoid's lobe advance in phase at the sinusoid's
    // frequency; the bins of an impulse or of noise each at their own, a bin
    // apart being 2 pi hop / fftSize more. The true frequency follows from
    // the advance beyond the bin's expected one, unambiguous within
    // fftSize / (2 hop) bins.
    for (int index = 0; index < numPeaksBelowNyquist; ++index)
    {
        const int bin = peaks[(size_t) index].bin;
        const int neighbour = bin + 1 < numBins ? bin + 1 : bin - 1;
        peakAdvanceRe[(size_t) index] = binAdvanceRe[(size_t) bin];
        peakAdvanceIm[(size_t) index] = binAdvanceIm[(size_t) bin];
        neighbourAdvanceRe[(size_t) index] = binAdvanceRe[(size_t) neighbour];
        neighbourAdvanceIm[(size_t) index] = binAdvanceIm[(size_t) neighbour];
        expectedAdvance[(size_t) index] = (float) (twoPi * ((bin * hopSize) & (fftSize - 1)) / fftSize); // fftSize is a power of two
    }
    anglesOf (peakAdvanceRe.data(), peakAdvanceIm.data(), peakAdvance.data(), numPeaksBelowNyquist);
    anglesOf (neighbourAdvanceRe.data(), neighbourAdvanceIm.data(), neighbourAdvance.data(), numPeaksBelowNyquist);
    classifyAdvances (peakAdvance.data(), neighbourAdvance.data(), expectedAdvance.data(), maxSpread, (float) (fftSize / (twoPi * hopSize)), impulsive.data(), deviation.data(), numPeaksBelowNyquist);
}

void SpectralShifter::locatePeak (int index) noexcept
{
    // A sinusoid's frequency from its phase advance, or, where the advance
    // tells nothing (an onset), from the shape of its lobe; a stretched
    // region moves from its peak's bin.
    Peak& peak = peaks[(size_t) index];
    peak.onset = powerBins()[peak.bin] > onsetJump * previousPower[(size_t) peak.bin];
    peak.frequency = impulsive[(size_t) index] != 0 ? peak.bin
                     : peak.onset                   ? interpolatedBin (peak.bin)
                                                    : peak.bin + (double) deviation[(size_t) index];
}

void SpectralShifter::measureFormantGains (double envelopeFactor) noexcept
{
    // Half the change of log power, limited: the amplitude's change in nepers.
    envelope.analyse (powerBins());
    const auto boost = (float) (maxBoostDb * nepersPerDb), cut = (float) (-maxCutDb * nepersPerDb);
    const double movedBy = frameTranspose / envelopeFactor;
    for (int index = 0; index < numPeaksBelowNyquist; ++index)
    {
        const double frequency = peaks[(size_t) index].frequency;
        const float change = 0.5f * (envelope.levelAt (frequency * movedBy) - envelope.levelAt (frequency));
        formantGains[(size_t) index] = std::clamp (change, cut, boost);
    }
    exponentials (formantGains.data(), numPeaksBelowNyquist);
}

void SpectralShifter::placePeak (int index, bool correctFormants, Energies& frame) noexcept
{
    // The output bins that the region lands on once transposed: they take
    // its rotation.
    const Peak& peak = peaks[(size_t) index];
    const int targetStart = std::min (ceilToInt (peak.regionStart * frameTranspose), numBins);
    const int targetEnd = std::min (ceilToInt (peak.regionEnd * frameTranspose), numBins);
    const float formant = correctFormants ? formantGains[(size_t) index] : 1.0f;
    const double energy = impulsive[(size_t) index] != 0 ? routeStretched (peak, targetStart, targetEnd, formant / (float) std::sqrt (frameTranspose))
                                                         : routeShifted (peak, targetStart, targetEnd, formant);
    frame.plain += energy;
    frame.corrected += energy * formant * formant;
}

double SpectralShifter::routeShifted (const Peak& peak, int targetStart, int targetEnd, float gain) noexcept
{
    // An event at time t from the frame's centre changes the phase by
    // slope = -2 pi t / fftSize per bin; a region moved by shift bins must
    // be rotated by shift times that, or the event moves in time.
    const double shift = peak.frequency * (frameTranspose - 1.0);
    const auto regionRotation = peak.onset ? std::complex<float> (unitPhasor (shift * phaseSlope (peak.bin)))
                                           : trackedRotation (peak.frequency);
    std::fill (rotation.begin() + targetStart, rotation.begin() + targetEnd, regionRotation);
    const double offset = std::floor (-shift);
    const int sourceOffset = (int) offset;
    const int outputStart = std::clamp (peak.regionStart - sourceOffset, 0, numBins);
    const int outputEnd = std::clamp (peak.regionEnd - sourceOffset, 0, numBins);
    return routing.addShifted (outputStart, outputEnd, sourceOffset, (float) (-shift - offset), regionRotation * gain, powerBins(), (float) peak.frequency);
}

double SpectralShifter::routeStretched (const Peak& peak, int targetStart, int targetEnd, float gain) noexcept
{
    // Output bin k reads the input at k / transpose, a shift of
    // k (1 - 1 / transpose) bins, and is rotated on its own: restarted from
    // the group delay as above, or else advanced by the extra phase of its
    // transposed frequency since the last frame, which for an impulse comes
    // to the same. Its power is spread over transpose times the bins.
    if (peak.onset)
    {
        const double rotationPerBin = phaseSlope (peak.bin) * (1.0 - 1.0 / frameTranspose);
        fillPhaseRamp (rotation.data() + targetStart, targetEnd - targetStart, unitPhasor (rotationPerBin * targetStart), unitPhasor (rotationPerBin));
    }
    else
    {
        // The products are written out on the real and imaginary parts:
        // std::complex's would check for infinities bin by bin and pass
        // through memory. previousBinPerBin leads from an output bin to the
        // one that carried the same input frequency in the last frame.
        const double previousBinPerBin = lastTranspose / frameTranspose;
        const auto* before = reinterpret_cast<const float*> (previousRotation.data());
        const auto* advance = reinterpret_cast<const float*> (stretchedAdvance.data());
        auto* rotated = reinterpret_cast<float*> (rotation.data());
        for (int bin = targetStart; bin < targetEnd; ++bin)
        {
            const int previousBin = std::min ((int) (bin * previousBinPerBin + 0.5), numBins - 1);
            const float re = before[2 * previousBin], im = before[2 * previousBin + 1];
            rotated[2 * bin] = re * advance[2 * bin] - im * advance[2 * bin + 1];
            rotated[2 * bin + 1] = re * advance[2 * bin + 1] + im * advance[2 * bin];
        }
    }
    const auto step = (float) (1.0 / frameTranspose);
    return routing.addStretched (targetStart, targetEnd, step, rotation.data(), gain, powerBins()) * step;
}

void SpectralShifter::keepLoudness (bool correctFormants, const Energies& frame) noexcept
{
    // The formant gains move level between the partials; the frame as a
    // whole keeps the energy it has without them. Both energies are smoothed
    // over frames (in favour of the louder), so that the scale follows the
    // sound's spectrum, not each frame's detail.
    if (!correctFormants)
    {
        plainEnergy = correctedEnergy = 0.0;
        loudnessScale = 1.0f;
        return;
    }
    plainEnergy = loudnessMemory * plainEnergy + frame.plain;
    correctedEnergy = loudnessMemory * correctedEnergy + frame.corrected;
    loudnessScale = correctedEnergy > 0.0 ? (float) std::sqrt (plainEnergy / correctedEnergy) : 1.0f;
}

void SpectralShifter::updateStretchedAdvance() noexcept
{
    // Bin k of a stretched region sounds the input's k / transpose, which
    // gains (transpose - 1) k / transpose bins' worth of phase in a hop more
    // than it did at the input; the table is redone only when that changes.
    const double advancePerBin = ((lastTranspose + frameTranspose) * 0.5 - 1.0) / frameTranspose * twoPi * hopSize / fftSize;
    if (advancePerBin == stretchedAdvancePerBin)
        return;
    stretchedAdvancePerBin = advancePerBin;
    fillPhaseRamp (stretchedAdvance.data(), numBins, 1.0, unitPhasor (advancePerBin));
}

double SpectralShifter::interpolatedBin (int bin) const noexcept
{
    // Parabola through the log power of the peak and its neighbours, for a
    // peak without a usable previous frame.
    if (bin == 0 || bin == numBins - 1)
        return bin;
    const float* level = powerBins();
    const float floor = level[bin] * peakFloor;
    const float centre = level[bin] + floor;
    const float left = std::log ((level[bin - 1] + floor) / centre); // relative to the centre
    const float right = std::log ((level[bin + 1] + floor) / centre);
    const float curvature = left + right;
    return curvature < 0.0f ? bin + 0.5 * (left - right) / curvature : bin;
}

double SpectralShifter::phaseSlope (int bin) const noexcept
{
    // Phase change per bin around a peak: -2 pi t / fftSize for an event t
    // samples after the frame's centre.
    std::complex<float> slope;
    for (int channel = 0; channel < numChannels; ++channel)
    {
        const fftwf_complex* bins = current[(size_t) channel].get();
        slope += crossProduct (bins[bin + 1], bins[bin]);
        if (bin > 0)
            slope += crossProduct (bins[bin], bins[bin - 1]);
    }
    return angleOf (slope);
}

std::complex<float> SpectralShifter::trackedRotation (double frequency) const noexcept
{
    // The offset continues from where this peak's partial landed in the last
    // frame, advanced by the extra phase its transposed frequency gains in a
    // hop. One Newton step keeps the product on the unit circle.
    const int previousBin = std::clamp ((int) (frequency * lastTranspose + 0.5), 0, numBins - 1);
    const auto before = previousRotation[(size_t) previousBin];
    const auto extra = unitPhasor (extraAdvancePerBin * frequency);
    const auto re = (float) (before.real() * extra.real() - before.imag() * extra.imag());
    const auto im = (float) (before.real() * extra.imag() + before.imag() * extra.real());
    const float unitScale = 1.5f - 0.5f * (re * re + im * im);
    return { re * unitScale, im * unitScale };
}

} // namespace Vespra
