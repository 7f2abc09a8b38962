#include "SpectralShifter.h"

#include "PhaseMath.h"

#include <algorithm>
#include <cmath>

namespace Vespra
{
namespace
{
    using PhaseMath::angleOf;
    using PhaseMath::twoPi;
    using PhaseMath::unitPhasor;

    constexpr float onsetJump = 4.0f; // power ratio (6 dB) between frames that restarts a peak's phase
    constexpr float peakFloor = 1.0e-12f; // peaks more than 120 dB below the loudest bin are ignored
    constexpr double maxGapHz = 90.0; // a flat stretch longer than this still gets a peak
    constexpr double impulsiveSpread = 0.5; // bins between the frequencies of a peak and its neighbour
    constexpr double maxBoostDb = 20.0; // formant correction limits: a quiet band (noise, an empty
    constexpr double maxCutDb = 60.0; // top octave) moved down is not lifted into hearing
    constexpr double nepersPerDb = 0.11512925464970229; // ln 10 / 20
    constexpr float tinyPower = 1.0e-30f;

    std::complex<float> crossProduct (const fftwf_complex& a, const fftwf_complex& b)
    {
        return { a[0] * b[0] + a[1] * b[1], a[1] * b[0] - a[0] * b[1] }; // a * conj (b)
    }

    /** Adds turn times the input at a fractional bin: the two bins' complex
        mean weighted by the fraction, brought to their mean power so that
        neither partly cancelling phases (noise, an impulse off the frame's
        centre) nor the lobe's curve between them loses level. */
    void addTurned (fftwf_complex& out, const fftwf_complex* in, int source, float second, float turnRe, float turnIm)
    {
        const float first = 1.0f - second;
        const float re = first * in[source][0] + second * in[source + 1][0];
        const float im = first * in[source][1] + second * in[source + 1][1];
        const float wanted = first * (in[source][0] * in[source][0] + in[source][1] * in[source][1])
                             + second * (in[source + 1][0] * in[source + 1][0] + in[source + 1][1] * in[source + 1][1]);
        const float scale = std::sqrt (wanted / (re * re + im * im + tinyPower));
        out[0] += scale * (turnRe * re - turnIm * im);
        out[1] += scale * (turnRe * im + turnIm * re);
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
    envelope.prepare (numBins, binHz);
    reset();
}

void SpectralShifter::reset() noexcept
{
    for (auto& bins : previous)
        std::fill_n (&bins[0][0], 2 * numBins, 0.0f);
    std::fill (previousPower.begin(), previousPower.end(), 0.0f);
    std::fill (previousRotation.begin(), previousRotation.end(), 1.0f);
    frameTranspose = lastTranspose = 1;
    numPeaks = 0;
    sounded = false;
}

bool SpectralShifter::analyse (double transpose, double envelopeFactor) noexcept
{
    frameTranspose = transpose;
    inverseTranspose = (float) (1.0 / transpose);
    const float loudest = measurePower();
    numPeaks = 0;
    if (loudest > 0.0f)
        findPeaks (loudest * peakFloor);
    sounded = numPeaks > 0;
    if (!sounded)
        return false;
    findRegions();
    updateBinAdvance (transpose);
    const bool correctFormants = envelopeFactor != transpose;
    if (correctFormants)
        envelope.analyse (powerBins());
    for (int index = 0; index < numPeaks; ++index)
        placePeak (peaks[(size_t) index], transpose, envelopeFactor, correctFormants);
    // Output bins that no region maps onto restart unturned.
    std::fill (rotation.begin() + peaks[(size_t) numPeaks - 1].cellEnd, rotation.end(), 1.0f);
    return true;
}

void SpectralShifter::synthesise (int channel, fftwf_complex* out) const noexcept
{
    std::fill_n (&out[0][0], 2 * numBins, 0.0f);
    const fftwf_complex* in = current[(size_t) channel].get();
    for (int index = 0; index < numPeaks; ++index)
    {
        const Peak& peak = peaks[(size_t) index];
        if (peak.stretched)
            addStretched (peak, in, out);
        else
            addShifted (peak, in, out);
    }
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
    float* sum = powerBins();
    std::fill_n (sum, numBins, 0.0f);
    for (const auto& channel : current)
    {
        const fftwf_complex* bins = channel.get();
        for (int bin = 0, count = numBins; bin < count; ++bin)
            sum[bin] += bins[bin][0] * bins[bin][0] + bins[bin][1] * bins[bin][1];
    }
    return *std::max_element (sum, sum + numBins);
}

void SpectralShifter::findPeaks (float floor) noexcept
{
    // A peak stands above three bins on either side (a sinusoid's main lobe
    // spans about as many); long flat stretches (an impulse's spectrum) get
    // one every maxGap bins so that they still move. The comparisons run
    // first over all bins, without branches, so that they vectorise.
    const float* level = powerBins();
    int* stands = standsOut.data();
    for (int bin = 0, count = numBins; bin < count; ++bin)
    {
        const float here = level[bin];
        stands[bin] = (here > floor) & (here > level[bin - 1]) & (here > level[bin - 2]) & (here > level[bin - 3])
                      & (here >= level[bin + 1]) & (here >= level[bin + 2]) & (here >= level[bin + 3]);
    }
    int lastPeak = -1;
    for (int bin = 0; bin < numBins; ++bin)
    {
        if (stands[bin] != 0 || bin - lastPeak >= maxGap)
        {
            peaks[(size_t) numPeaks++].bin = bin;
            lastPeak = bin;
        }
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
        const auto quietest = std::min_element (level + left.bin + 1, level + right.bin + 1);
        left.regionEnd = right.regionStart = (int) (quietest - level);
    }
    peaks[(size_t) numPeaks - 1].regionEnd = numBins;
}

void SpectralShifter::placePeak (Peak& peak, double transpose, double envelopeFactor, bool correctFormants) noexcept
{
    const int bin = peak.bin;
    const bool onset = powerBins()[bin] > onsetJump * previousPower[(size_t) bin];
    peak.cellStart = std::clamp ((int) std::ceil (peak.regionStart * transpose), 0, numBins);
    peak.cellEnd = std::clamp ((int) std::ceil (peak.regionEnd * transpose), 0, numBins);
    peak.stretched = isImpulsive (bin);
    const double sourceBin = peak.stretched ? bin : onset ? interpolatedBin (bin)
                                                          : phaseAdvanceBin (bin);
    peak.gain = correctFormants ? (float) formantGain (sourceBin, sourceBin * transpose, envelopeFactor) : 1.0f;
    if (peak.stretched)
        stretchRegion (peak, transpose, onset);
    else
        shiftRegion (peak, sourceBin, transpose, onset);
}

void SpectralShifter::shiftRegion (Peak& peak, double sourceBin, double transpose, bool onset) noexcept
{
    // An event at time t from the frame's centre turns the phase by
    // slope = -2 pi t / fftSize per bin; a region moved by shift bins must
    // turn by shift times that, or the event moves in time.
    const double shift = sourceBin * (transpose - 1.0);
    peak.rotation = std::complex<float> (onset ? unitPhasor (shift * phaseSlope (peak.bin))
                                               : trackedRotation (sourceBin, transpose));
    std::fill (rotation.begin() + peak.cellStart, rotation.begin() + peak.cellEnd, peak.rotation);
    const double offset = std::floor (-shift);
    peak.sourceOffset = (int) offset;
    peak.sourceFraction = (float) (-shift - offset);
    peak.outputStart = std::clamp (peak.regionStart - peak.sourceOffset, 0, numBins);
    peak.outputEnd = std::clamp (peak.regionEnd - peak.sourceOffset, 0, numBins);
}

void SpectralShifter::stretchRegion (Peak& peak, double transpose, bool onset) noexcept
{
    // Output bin k reads the input at k / transpose, a shift of
    // k (1 - 1 / transpose) bins, and turns on its own: restarted from the
    // group delay as above, or else advanced by the extra phase of its
    // transposed frequency since the last frame, which for an impulse comes
    // to the same.
    peak.gain /= (float) std::sqrt (transpose);
    peak.outputStart = peak.cellStart;
    peak.outputEnd = peak.cellEnd;
    if (onset)
    {
        const double turnPerBin = phaseSlope (peak.bin) * (1.0 - 1.0 / transpose);
        auto turn = unitPhasor (turnPerBin * peak.cellStart);
        const auto step = unitPhasor (turnPerBin);
        for (int bin = peak.cellStart; bin < peak.cellEnd; ++bin, turn *= step)
            rotation[(size_t) bin] = std::complex<float> (turn);
        return;
    }
    const double landingPerBin = lastTranspose / transpose;
    for (int bin = peak.cellStart; bin < peak.cellEnd; ++bin)
    {
        const int landing = std::min ((int) (bin * landingPerBin + 0.5), numBins - 1);
        rotation[(size_t) bin] = previousRotation[(size_t) landing] * binAdvance[(size_t) bin];
    }
}

void SpectralShifter::updateBinAdvance (double transpose) noexcept
{
    // Bin k of a stretched region sounds the input's k / transpose, which
    // gains (transpose - 1) k / transpose bins' worth of phase in a hop more
    // than it did at the input; the table is redone only when that changes.
    const double advancePerBin = ((lastTranspose + transpose) * 0.5 - 1.0) / transpose * twoPi * hopSize / fftSize;
    if (advancePerBin == binAdvanceStep)
        return;
    binAdvanceStep = advancePerBin;
    const auto step = unitPhasor (advancePerBin);
    std::complex<double> advance = 1.0;
    for (auto& entry : binAdvance)
    {
        entry = std::complex<float> (advance);
        advance *= step;
    }
}

void SpectralShifter::addShifted (const Peak& peak, const fftwf_complex* in, fftwf_complex* out) const noexcept
{
    const float turnRe = peak.rotation.real() * peak.gain;
    const float turnIm = peak.rotation.imag() * peak.gain;
    for (int bin = peak.outputStart; bin < peak.outputEnd; ++bin)
        addTurned (out[bin], in, bin + peak.sourceOffset, peak.sourceFraction, turnRe, turnIm);
}

void SpectralShifter::addStretched (const Peak& peak, const fftwf_complex* in, fftwf_complex* out) const noexcept
{
    const float step = inverseTranspose;
    for (int bin = peak.outputStart; bin < peak.outputEnd; ++bin)
    {
        const float position = (float) bin * step;
        const int source = (int) position;
        const auto turn = rotation[(size_t) bin] * peak.gain;
        addTurned (out[bin], in, source, position - (float) source, turn.real(), turn.imag());
    }
}

std::complex<float> SpectralShifter::frameTurn (int bin) const noexcept
{
    std::complex<float> turn;
    for (int channel = 0; channel < numChannels; ++channel)
        turn += crossProduct (current[(size_t) channel].get()[bin], previous[(size_t) channel].get()[bin]);
    return turn;
}

double SpectralShifter::phaseAdvanceBin (int bin) const noexcept
{
    // The true frequency from the phase turned since the last frame, which
    // is unambiguous within fftSize / (2 hop) bins of the bin's centre.
    const auto turn = frameTurn (bin);
    const double expected = twoPi * (double) ((bin * hopSize) & (fftSize - 1)) / fftSize; // fftSize is a power of two
    const double deviation = PhaseMath::wrap (angleOf (turn) - expected);
    return bin + deviation * fftSize / (twoPi * hopSize);
}

bool SpectralShifter::isImpulsive (int bin) const noexcept
{
    // All bins of a sinusoid's lobe turn at the sinusoid's frequency; the
    // bins of an impulse or of noise each turn at their own, a bin apart
    // being 2 pi hop / fftSize more.
    const int beside = bin + 1 < numBins ? bin + 1 : bin - 1;
    const double difference = angleOf (frameTurn (beside) * std::conj (frameTurn (bin)));
    return std::abs (difference) > impulsiveSpread * twoPi * hopSize / fftSize;
}

double SpectralShifter::interpolatedBin (int bin) const noexcept
{
    // Parabola through the log power of the peak and its neighbours, for a
    // peak without a usable previous frame.
    if (bin == 0 || bin == numBins - 1)
        return bin;
    const float* level = powerBins();
    const float floor = level[bin] * peakFloor;
    const double left = std::log (level[bin - 1] + floor);
    const double centre = std::log (level[bin] + floor);
    const double right = std::log (level[bin + 1] + floor);
    const double curvature = left - 2.0 * centre + right;
    return curvature < 0.0 ? bin + 0.5 * (left - right) / curvature : bin;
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

std::complex<double> SpectralShifter::trackedRotation (double sourceBin, double transpose) const noexcept
{
    // The offset continues from where this peak's partial landed in the last
    // frame, turned by the extra phase its transposed frequency gains in a hop.
    const int landing = std::clamp ((int) std::lround (sourceBin * lastTranspose), 0, numBins - 1);
    const double extraTurn = ((lastTranspose + transpose) * 0.5 - 1.0) * twoPi * sourceBin * hopSize / fftSize;
    const auto turned = std::complex<double> (previousRotation[(size_t) landing]) * unitPhasor (extraTurn);
    return turned / std::sqrt (std::norm (turned));
}

double SpectralShifter::formantGain (double sourceBin, double outputBin, double envelopeFactor) const noexcept
{
    const double change = 0.5 * (envelope.levelAt (outputBin / envelopeFactor) - envelope.levelAt (sourceBin));
    return std::exp (std::clamp (change, -maxCutDb * nepersPerDb, maxBoostDb * nepersPerDb));
}
} // namespace Vespra
