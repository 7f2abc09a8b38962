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
    using PhaseMath::wrapTurns;

    constexpr float onsetJump = 4.0f; // power ratio (6 dB) between frames that restarts a peak's phase
    constexpr float peakFloor = 1.0e-12f; // peaks more than 120 dB below the loudest bin are ignored
    constexpr double maxGapHz = 90.0; // a flat stretch longer than this still gets a peak
    constexpr double impulsiveSpread = 0.5; // bins between the frequencies of a peak and its neighbour
    constexpr double maxBoostDb = 20.0; // formant correction limits: a quiet band (noise, an empty
    constexpr double maxCutDb = 60.0; // top octave) moved down is not lifted into hearing
    constexpr double nepersPerDb = 0.11512925464970229; // ln 10 / 20
    constexpr double loudnessMemory = 0.5; // share of the earlier frames' energies kept at each frame

    /** A channel's power and turn (now times the conjugate of before) per
        bin, added to what the sums hold, or in their place for the first
        channel; now and before hold interleaved parts. */
    void sumPowerAndTurns (const float* __restrict now,
                           const float* __restrict before,
                           int count,
                           bool firstChannel,
                           float* __restrict power,
                           float* __restrict turnRe,
                           float* __restrict turnIm) noexcept
    {
        for (int bin = 0; bin < count; ++bin)
        {
            const float re = now[2 * bin], im = now[2 * bin + 1];
            const float oldRe = before[2 * bin], oldIm = before[2 * bin + 1];
            const float binPower = re * re + im * im;
            const float binTurnRe = re * oldRe + im * oldIm;
            const float binTurnIm = im * oldRe - re * oldIm;
            power[bin] = firstChannel ? binPower : power[bin] + binPower;
            turnRe[bin] = firstChannel ? binTurnRe : turnRe[bin] + binTurnRe;
            turnIm[bin] = firstChannel ? binTurnIm : turnIm[bin] + binTurnIm;
        }
    }

    std::complex<float> crossProduct (const fftwf_complex& a, const fftwf_complex& b)
    {
        return { a[0] * b[0] + a[1] * b[1], a[1] * b[0] - a[0] * b[1] }; // a * conj (b)
    }

    /** first, first step, first step^2 ... into count values. Four values
        turn side by side, each by step^4, so that no product waits for the
        one before; the products are written out on the parts, as
        std::complex's would check each one for infinities. */
    void fillTurning (std::complex<float>* values, int count, std::complex<double> first, std::complex<double> step) noexcept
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
                const double turnedRe = re[lane] * stride.real() - im[lane] * stride.imag();
                im[lane] = re[lane] * stride.imag() + im[lane] * stride.real();
                re[lane] = turnedRe;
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

    /** Angles of complex values given as parts; the arrays do not overlap. */
    void anglesOf (const float* __restrict re, const float* __restrict im, float* __restrict angles, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            angles[i] = angleOf (re[i], im[i]);
    }

    /** From the turns at the peaks and beside them: which peaks are not
        sinusoids (the turns differ by more than maxSpread) and how far each
        one's frequency lies from its bin (binsPerRadian per radian of turn
        beyond the bin's expected one). */
    void classifyTurns (const float* __restrict turn,
                        const float* __restrict beside,
                        const float* __restrict expected,
                        float maxSpread,
                        float binsPerRadian,
                        int* __restrict impulsive,
                        float* __restrict deviation,
                        int count) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            impulsive[i] = std::abs (wrapTurns (beside[i] - turn[i])) > maxSpread ? 1 : 0;
            deviation[i] = wrapTurns (turn[i] - expected[i]) * binsPerRadian;
        }
    }
} // namespace

void SpectralShifter::prepare (int channels, int size, int hop, double sampleRate)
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
    binAdvance.assign ((size_t) numBins, 1.0f);
    binAdvanceStep = 0.0;
    peaks.assign ((size_t) numBins, Peak{});
    standsOut.assign ((size_t) numBins, 0);
    for (auto* list : { &binTurnRe, &binTurnIm, &turnRe, &turnIm, &besideRe, &besideIm, &turnAngle, &besideAngle, &expectedTurn, &deviation })
        list->assign ((size_t) numBins, 0.0f);
    impulsive.assign ((size_t) numBins, 0);
    formantGains.assign ((size_t) numBins, 1.0f);
    envelope.prepare (numBins, binHz);
    routing.prepare (numBins);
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
    countLandingPeaks();
    updateBinAdvance();
    measureTurns();
    extraTurnPerBin = ((lastTranspose + transpose) * 0.5 - 1.0) * twoPi * hopSize / fftSize;

    for (int index = 0; index < numLanding; ++index)
        locatePeak (index);
    const bool correctFormants = envelopeFactor != transpose;
    if (correctFormants)
        measureFormantGains (envelopeFactor);
    routing.reset();
    Energies frame;
    for (int index = 0; index < numLanding; ++index)
        placePeak (index, correctFormants, frame);
    keepLoudness (correctFormants, frame);

    // Output bins that no region maps onto restart unturned.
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
    // Power and the turn since the last frame (the current bin times the
    // conjugate of the previous one), summed over the channels, in loops
    // over whole spectra that vectorise.
    float* sum = powerBins();
    for (int channel = 0; channel < numChannels; ++channel)
        sumPowerAndTurns (&current[(size_t) channel][0][0], &previous[(size_t) channel][0][0], numBins, channel == 0, sum, binTurnRe.data(), binTurnIm.data());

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
    // over all bins in a loop that vectorises, the bins that stand out are
    // gathered without branches, and only the gaps between them are looked at.
    const float* level = powerBins();
    int* stands = standsOut.data();
    for (int bin = 0, count = numBins; bin < count; ++bin)
    {
        const float here = level[bin];
        stands[bin] = (here > floor) & (here > level[bin - 1]) & (here > level[bin - 2]) & (here > level[bin - 3])
                      & (here >= level[bin + 1]) & (here >= level[bin + 2]) & (here >= level[bin + 3]);
    }
    int standing = 0;
    for (int bin = 0; bin < numBins; ++bin)
    {
        const int standsHere = stands[bin];
        stands[standing] = bin;
        standing += standsHere;
    }
    int lastPeak = -1;
    numPeaks = 0;
    for (int index = 0; index <= standing; ++index)
    {
        const int next = index < standing ? stands[index] : numBins;
        for (int filler = lastPeak + maxGap; filler < next; filler += maxGap)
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

void SpectralShifter::countLandingPeaks() noexcept
{
    // Regions that start at or above the Nyquist frequency once transposed
    // give nothing and set no rotation: they are left out from here on.
    // Regions run in rising order, so those that land come first.
    numLanding = 0;
    while (numLanding < numPeaks && ceilToInt (peaks[(size_t) numLanding].regionStart * frameTranspose) < numBins)
        ++numLanding;
}

void SpectralShifter::measureTurns() noexcept
{
    // All bins of a sinusoid's lobe turn at the sinusoid's frequency; the
    // bins of an impulse or of noise each turn at their own, a bin apart
    // being 2 pi hop / fftSize more. The true frequency follows from the
    // turn beyond the bin's own, unambiguous within fftSize / (2 hop) bins.
    for (int index = 0; index < numLanding; ++index)
    {
        const int bin = peaks[(size_t) index].bin;
        const int beside = bin + 1 < numBins ? bin + 1 : bin - 1;
        turnRe[(size_t) index] = binTurnRe[(size_t) bin];
        turnIm[(size_t) index] = binTurnIm[(size_t) bin];
        besideRe[(size_t) index] = binTurnRe[(size_t) beside];
        besideIm[(size_t) index] = binTurnIm[(size_t) beside];
        expectedTurn[(size_t) index] = (float) (twoPi * ((bin * hopSize) & (fftSize - 1)) / fftSize); // fftSize is a power of two
    }
    anglesOf (turnRe.data(), turnIm.data(), turnAngle.data(), numLanding);
    anglesOf (besideRe.data(), besideIm.data(), besideAngle.data(), numLanding);
    classifyTurns (turnAngle.data(), besideAngle.data(), expectedTurn.data(), maxSpread, (float) (fftSize / (twoPi * hopSize)), impulsive.data(), deviation.data(), numLanding);
}

void SpectralShifter::locatePeak (int index) noexcept
{
    // A sinusoid's frequency from its turn, or, where there is no telling
    // turn (an onset), from the shape of its lobe; a stretched region moves
    // from its peak's bin.
    Peak& peak = peaks[(size_t) index];
    peak.onset = powerBins()[peak.bin] > onsetJump * previousPower[(size_t) peak.bin];
    peak.sourceBin = impulsive[(size_t) index] != 0 ? peak.bin
                     : peak.onset                   ? interpolatedBin (peak.bin)
                                                    : peak.bin + (double) deviation[(size_t) index];
}

void SpectralShifter::measureFormantGains (double envelopeFactor) noexcept
{
    // Half the change of log power, limited: the amplitude's change in nepers.
    envelope.analyse (powerBins());
    const auto boost = (float) (maxBoostDb * nepersPerDb), cut = (float) (-maxCutDb * nepersPerDb);
    const double movedBy = frameTranspose / envelopeFactor;
    for (int index = 0; index < numLanding; ++index)
    {
        const double sourceBin = peaks[(size_t) index].sourceBin;
        const float change = 0.5f * (envelope.levelAt (sourceBin * movedBy) - envelope.levelAt (sourceBin));
        formantGains[(size_t) index] = std::clamp (change, cut, boost);
    }
    exponentials (formantGains.data(), numLanding);
}

void SpectralShifter::placePeak (int index, bool correctFormants, Energies& frame) noexcept
{
    const Peak& peak = peaks[(size_t) index];
    const int cellStart = std::min (ceilToInt (peak.regionStart * frameTranspose), numBins);
    const int cellEnd = std::min (ceilToInt (peak.regionEnd * frameTranspose), numBins);
    const float formant = correctFormants ? formantGains[(size_t) index] : 1.0f;
    const double energy = impulsive[(size_t) index] != 0 ? routeStretched (peak, cellStart, cellEnd, formant / (float) std::sqrt (frameTranspose))
                                                         : routeShifted (peak, cellStart, cellEnd, formant);
    frame.plain += energy;
    frame.corrected += energy * formant * formant;
}

double SpectralShifter::routeShifted (const Peak& peak, int cellStart, int cellEnd, float gain) noexcept
{
    // An event at time t from the frame's centre turns the phase by
    // slope = -2 pi t / fftSize per bin; a region moved by shift bins must
    // turn by shift times that, or the event moves in time.
    const double shift = peak.sourceBin * (frameTranspose - 1.0);
    const auto turn = peak.onset ? std::complex<float> (unitPhasor (shift * phaseSlope (peak.bin)))
                                 : trackedRotation (peak.sourceBin);
    std::fill (rotation.begin() + cellStart, rotation.begin() + cellEnd, turn);
    const double offset = std::floor (-shift);
    const int sourceOffset = (int) offset;
    const int outputStart = std::clamp (peak.regionStart - sourceOffset, 0, numBins);
    const int outputEnd = std::clamp (peak.regionEnd - sourceOffset, 0, numBins);
    return routing.addShifted (outputStart, outputEnd, sourceOffset, (float) (-shift - offset), turn * gain, powerBins());
}

double SpectralShifter::routeStretched (const Peak& peak, int cellStart, int cellEnd, float gain) noexcept
{
    // Output bin k reads the input at k / transpose, a shift of
    // k (1 - 1 / transpose) bins, and turns on its own: restarted from the
    // group delay as above, or else advanced by the extra phase of its
    // transposed frequency since the last frame, which for an impulse comes
    // to the same. Its power is spread over transpose times the bins.
    if (peak.onset)
    {
        const double turnPerBin = phaseSlope (peak.bin) * (1.0 - 1.0 / frameTranspose);
        fillTurning (rotation.data() + cellStart, cellEnd - cellStart, unitPhasor (turnPerBin * cellStart), unitPhasor (turnPerBin));
    }
    else
    {
        // The products are written out on the parts: std::complex's would
        // check for infinities bin by bin and pass through memory.
        const double landingPerBin = lastTranspose / frameTranspose;
        const auto* before = reinterpret_cast<const float*> (previousRotation.data());
        const auto* advance = reinterpret_cast<const float*> (binAdvance.data());
        auto* turned = reinterpret_cast<float*> (rotation.data());
        for (int bin = cellStart; bin < cellEnd; ++bin)
        {
            const int landing = std::min ((int) (bin * landingPerBin + 0.5), numBins - 1);
            const float re = before[2 * landing], im = before[2 * landing + 1];
            turned[2 * bin] = re * advance[2 * bin] - im * advance[2 * bin + 1];
            turned[2 * bin + 1] = re * advance[2 * bin + 1] + im * advance[2 * bin];
        }
    }
    const auto step = (float) (1.0 / frameTranspose);
    return routing.addStretched (cellStart, cellEnd, step, rotation.data(), gain, powerBins()) * step;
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

void SpectralShifter::updateBinAdvance() noexcept
{
    // Bin k of a stretched region sounds the input's k / transpose, which
    // gains (transpose - 1) k / transpose bins' worth of phase in a hop more
    // than it did at the input; the table is redone only when that changes.
    const double advancePerBin = ((lastTranspose + frameTranspose) * 0.5 - 1.0) / frameTranspose * twoPi * hopSize / fftSize;
    if (advancePerBin == binAdvanceStep)
        return;
    binAdvanceStep = advancePerBin;
    fillTurning (binAdvance.data(), numBins, 1.0, unitPhasor (advancePerBin));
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

std::complex<float> SpectralShifter::trackedRotation (double sourceBin) const noexcept
{
    // The offset continues from where this peak's partial landed in the last
    // frame, turned by the extra phase its transposed frequency gains in a
    // hop. One Newton step keeps the product on the unit circle.
    const int landing = std::clamp ((int) (sourceBin * lastTranspose + 0.5), 0, numBins - 1);
    const auto before = previousRotation[(size_t) landing];
    const auto extra = unitPhasor (extraTurnPerBin * sourceBin);
    const auto re = (float) (before.real() * extra.real() - before.imag() * extra.imag());
    const auto im = (float) (before.real() * extra.imag() + before.imag() * extra.real());
    const float unitScale = 1.5f - 0.5f * (re * re + im * im);
    return { re * unitScale, im * unitScale };
}

} // namespace Vespra
