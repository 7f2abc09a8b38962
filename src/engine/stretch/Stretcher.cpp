#include "Stretcher.h"

#include <algorithm>
#include <cstring>

namespace Vespra
{
namespace
{
    constexpr double blockSeconds = 0.12;
    constexpr double intervalSeconds = 0.03;
    constexpr float minFactor = 1.0f / 64.0f;
    constexpr float maxFactor = 64.0f;
    constexpr int guardSegmentsPerHop = 32; // the attack guard's segments: about 1 ms

    int powerOfTwoFrom (int size)
    {
        int power = 1;
        while (power < size)
            power *= 2;
        return power;
    }

    /** sum[n] += a[n] b[n]; sum overlaps neither. */
    void addProducts (const float* __restrict a, const float* __restrict b, float* __restrict sum, int count) noexcept
    {
        for (int n = 0; n < count; ++n)
            sum[n] += a[n] * b[n];
    }

    float limitFactor (float factor) { return std::clamp (factor, minFactor, maxFactor); }

    /** The count values of a ring of size values from index start on, as
        one or two stretches (start < size, count <= size). */
    template <typename Use>
    void forStretches (int size, int start, int count, Use&& use)
    {
        const int first = std::min (count, size - start);
        use (start, 0, first);
        if (first < count)
            use (0, first, count - first);
    }
} // namespace

void Stretcher::prepare (int channels, float sampleRate)
{
    numChannels = std::max (1, channels);
    blockSize = std::max (2, (int) (blockSeconds * sampleRate));
    hopSize = std::max (1, (int) (intervalSeconds * sampleRate));
    fftSize = powerOfTwoFrom (blockSize);
    centre = blockSize / 2;

    windows = StretchWindows::shared (blockSize, hopSize, fftSize);
    // Each channel's ring made zeroed in place: one pass over fresh memory.
    history.resize ((size_t) numChannels);
    overlapAdd.resize ((size_t) numChannels);
    for (int channel = 0; channel < numChannels; ++channel)
    {
        history[(size_t) channel].assign (2 * (size_t) blockSize, 0.0f);
        overlapAdd[(size_t) channel].assign ((size_t) blockSize, 0.0f);
    }
    fft.prepare (fftSize);
    frame = allocateReals (fftSize);
    synthesised.clear();
    for (int channel = 0; channel < numChannels; ++channel)
        synthesised.push_back (allocateReals (fftSize));
    guard.prepare (numChannels, blockSize, fftSize, std::max (1, hopSize / guardSegmentsPerHop));
    shiftedBins = allocateBins (fftSize / 2 + 1);
    shifter.prepare (numChannels, fftSize, hopSize, sampleRate, blockSize);
    setIntervalPhase (intervalPhase);
    reset();
}

void Stretcher::reset() noexcept
{
    for (auto& channel : history)
        std::fill (channel.begin(), channel.end(), 0.0f);
    for (auto& channel : overlapAdd)
        std::fill (channel.begin(), channel.end(), 0.0f);
    // Frames before the phase count as the silence before the first input.
    framesSinceTransform = phaseFrames;
    historyStart = overlapAddStart = 0;
    identicalFrames = blockSize; // silence on every channel
    shifter.reset();
}

void Stretcher::seek (const float* const* inputs, int numFrames, double /*playbackRate*/) noexcept
{
    run (inputs, nullptr, numFrames);
}

void Stretcher::process (const float* const* inputs, int numInputFrames, float* const* outputs, int numOutputFrames) noexcept
{
    const int count = std::min (numInputFrames, numOutputFrames);
    run (inputs, outputs, count);
    for (int channel = 0; channel < numChannels && count < numOutputFrames; ++channel)
        std::fill (outputs[channel] + count, outputs[channel] + numOutputFrames, 0.0f);
}

void Stretcher::setTransposeFactor (float factor) noexcept
{
    transpose = limitFactor (factor);
}

void Stretcher::setFormantFactor (float factor, bool compensate) noexcept
{
    formantFactor = limitFactor (factor);
    compensateFormants = compensate;
}

void Stretcher::setIntervalPhase (double share) noexcept
{
    intervalPhase = std::clamp (share, 0.0, 1.0);
    phaseFrames = std::min ((int) (intervalPhase * hopSize), std::max (hopSize - 1, 0));
}

void Stretcher::run (const float* const* inputs, float* const* outputs, int numFrames) noexcept
{
    if (hopSize == 0)
        return; // not prepared
    // A frame is transformed before the input that follows its interval, so
    // its output starts with the very next output frame: the delay is exactly
    // blockSize, whatever the chunking of the calls.
    for (int done = 0; done < numFrames;)
    {
        if (framesSinceTransform == hopSize)
        {
            transformFrame();
            framesSinceTransform = 0;
        }
        const int count = std::min (numFrames - done, hopSize - framesSinceTransform);
        countIdenticalFrames (inputs, done, count);
        for (int channel = 0; channel < numChannels; ++channel)
        {
            takeInput (channel, inputs[channel] + done, count);
            if (outputs != nullptr)
                giveOutput (channel, outputs[channel] + done, count);
        }
        framesSinceTransform += count;
        done += count;
    }
}

void Stretcher::takeInput (int channel, const float* input, int count) noexcept
{
    // Each frame goes to its place in the ring and to the same place one
    // block on, so that the window always lies in one piece.
    float* ring = history[(size_t) channel].data();
    forStretches (blockSize, (historyStart + blockSize - hopSize + framesSinceTransform) % blockSize, count, [&] (int at, int from, int size)
                  {
                      std::copy_n (input + from, size, ring + at);
                      std::copy_n (input + from, size, ring + at + blockSize); });
}

void Stretcher::giveOutput (int channel, float* output, int count) const noexcept
{
    const float* ring = overlapAdd[(size_t) channel].data();
    forStretches (blockSize, (overlapAddStart + framesSinceTransform) % blockSize, count, [&] (int at, int to, int size)
                  { std::copy_n (ring + at, size, output + to); });
}

void Stretcher::countIdenticalFrames (const float* const* inputs, int from, int count) noexcept
{
    bool same = true;
    for (int channel = 1; channel < numChannels; ++channel)
        same = same && std::memcmp (inputs[channel] + from, inputs[0] + from, sizeof (float) * (size_t) count) == 0;
    identicalFrames = same ? std::min (identicalFrames + count, blockSize) : 0;
}

void Stretcher::transformFrame() noexcept
{
    // When every channel's window holds the same frames as the first (a mono
    // sample), their spectra and shifted spectra are the first one's, bit for
    // bit: it is transformed once and copied.
    const bool identical = identicalFrames >= blockSize;
    guard.clear();
    analyseChannel (0);
    for (int channel = 1; channel < numChannels; ++channel)
    {
        if (identical)
            std::copy_n (&shifter.spectrum (0)[0][0], 2 * (fftSize / 2 + 1), &shifter.spectrum (channel)[0][0]);
        else
            analyseChannel (channel);
    }
    const double envelopeFactor = compensateFormants ? formantFactor : (double) transpose * formantFactor;
    const bool sounding = shifter.analyse (transpose, envelopeFactor);

    // The interval just given out is done with: it becomes the end of the sum.
    for (auto& sum : overlapAdd)
        forStretches (blockSize, overlapAddStart, hopSize, [&sum] (int at, int, int size)
                      { std::fill_n (sum.begin() + at, size, 0.0f); });
    overlapAddStart = (overlapAddStart + hopSize) % blockSize;
    historyStart = (historyStart + hopSize) % blockSize;
    if (sounding)
    {
        // Identical channels add the first one's frame.
        const int distinctChannels = identical ? 1 : numChannels;
        for (int channel = 0; channel < distinctChannels; ++channel)
            synthesiseChannel (channel);
        if (guard.findGains())
            for (int channel = 0; channel < distinctChannels; ++channel)
                guard.apply (synthesised[(size_t) channel].get());
        for (int channel = 0; channel < numChannels; ++channel)
            addFrameOutput (channel, synthesised[(size_t) (identical ? 0 : channel)].get());
    }
    shifter.finishFrame();
    ++analysedFrames;
}

void Stretcher::Analyses::prepare (const Stretcher& stretcher, int numFrames)
{
    channels = stretcher.numChannels;
    bins = stretcher.fftSize / 2 + 1;
    segments = stretcher.guard.segments();
    capacity = numFrames;
    count = 0;
    spectra.clear();
    for (int i = 0; i < numFrames * channels; ++i)
        spectra.push_back (allocateBins (bins));
    energies.assign ((size_t) (numFrames * channels * segments), 0.0f);
}

void Stretcher::record (Analyses* analyses) noexcept
{
    recording = analyses;
    replaying = nullptr;
    analysedFrames = 0;
    if (analyses != nullptr)
        analyses->count = 0;
}

void Stretcher::replay (const Analyses* analyses) noexcept
{
    replaying = analyses;
    recording = nullptr;
    analysedFrames = 0;
}

void Stretcher::analyseChannel (int channel) noexcept
{
    if (replaying != nullptr && analysedFrames < replaying->count)
    {
        const auto slot = (size_t) (analysedFrames * replaying->channels + channel);
        std::copy_n (&replaying->spectra[slot][0][0], 2 * replaying->bins, &shifter.spectrum (channel)[0][0]);
        std::copy_n (replaying->energies.begin() + (ptrdiff_t) slot * replaying->segments, replaying->segments, guard.inputEnergies (channel));
        return;
    }
    analyseInput (channel);
    if (recording != nullptr && analysedFrames < recording->capacity)
    {
        const auto slot = (size_t) (analysedFrames * recording->channels + channel);
        std::copy_n (&shifter.spectrum (channel)[0][0], 2 * recording->bins, &recording->spectra[slot][0][0]);
        std::copy_n (guard.inputEnergies (channel), recording->segments, recording->energies.begin() + (ptrdiff_t) slot * recording->segments);
        recording->count = analysedFrames + 1;
    }
}

void Stretcher::analyseInput (int channel) noexcept
{
    // Zero-phase: the window's centre goes to sample 0, its first half wraps
    // to the end, and the padding sits between.
    const float* in = history[(size_t) channel].data() + historyStart;
    const float* window = windows->analysis.data();
    float* out = frame.get();
    for (int n = centre; n < blockSize; ++n)
        out[n - centre] = in[n] * window[n];
    std::fill (out + blockSize - centre, out + fftSize - centre, 0.0f);
    for (int n = 0; n < centre; ++n)
        out[fftSize - centre + n] = in[n] * window[n];
    guard.addInput (channel, out);
    fft.forward (out, shifter.spectrum (channel));
}

void Stretcher::synthesiseChannel (int channel) noexcept
{
    float* out = synthesised[(size_t) channel].get();
    shifter.synthesise (channel, shiftedBins.get());
    fft.inverse (shiftedBins.get(), out);
    guard.addOutput (channel, out);
}

void Stretcher::addFrameOutput (int channel, const float* in) noexcept
{
    float* sum = overlapAdd[(size_t) channel].data();
    forStretches (blockSize, overlapAddStart, blockSize, [this, sum, in] (int at, int from, int size)
                  { addWindowed (in, sum + at, from, size); });
}

void Stretcher::addWindowed (const float* in, float* sum, int from, int count) const noexcept
{
    // The synthesised frame, zero-phase like the analysis, windowed in time
    // order: the window's first half comes from the frame's end.
    const int split = std::clamp (centre, from, from + count);
    addProducts (in + fftSize - centre + from, windows->synthesis.data() + from, sum, split - from);
    addProducts (in + split - centre, windows->synthesis.data() + split, sum + split - from, from + count - split);
}
} // namespace Vespra
