#include "Stretcher.h"

#include "PhaseMath.h"

#include <algorithm>
#include <cmath>

namespace Vespra
{
namespace
{
    constexpr double blockSeconds = 0.12;
    constexpr double intervalSeconds = 0.03;
    constexpr float minFactor = 1.0f / 64.0f;
    constexpr float maxFactor = 64.0f;

    int powerOfTwoFrom (int size)
    {
        int power = 1;
        while (power < size)
            power *= 2;
        return power;
    }

    float limitFactor (float factor) { return std::clamp (factor, minFactor, maxFactor); }
} // namespace

void Stretcher::configure (int channels, float sampleRate)
{
    numChannels = std::max (1, channels);
    blockSize = std::max (2, (int) (blockSeconds * sampleRate));
    hopSize = std::max (1, (int) (intervalSeconds * sampleRate));
    fftSize = powerOfTwoFrom (blockSize);
    centre = blockSize / 2;

    prepareWindows();
    history.assign ((size_t) numChannels, std::vector<float> ((size_t) blockSize));
    pending.assign ((size_t) numChannels, std::vector<float> ((size_t) blockSize));
    fft.prepare (fftSize);
    frame = allocateReals (fftSize);
    shiftedBins = allocateBins (fftSize / 2 + 1);
    shifter.prepare (numChannels, fftSize, hopSize, sampleRate);
    reset();
}

void Stretcher::prepareWindows()
{
    analysisWindow.resize ((size_t) blockSize);
    for (int n = 0; n < blockSize; ++n)
        analysisWindow[(size_t) n] = (float) (0.5 - 0.5 * std::cos (PhaseMath::twoPi * n / blockSize));

    // Whatever the ratio of block to interval, the overlapping products of the
    // two windows add up to 1; the inverse transform's factor fftSize goes in too.
    synthesisWindow.resize ((size_t) blockSize);
    for (int n = 0; n < blockSize; ++n)
    {
        double overlap = 0.0;
        for (int other = n % hopSize; other < blockSize; other += hopSize)
            overlap += (double) analysisWindow[(size_t) other] * analysisWindow[(size_t) other];
        synthesisWindow[(size_t) n] = overlap > 0.0 ? (float) (analysisWindow[(size_t) n] / (overlap * fftSize)) : 0.0f;
    }
}

void Stretcher::reset() noexcept
{
    for (auto& channel : history)
        std::fill (channel.begin(), channel.end(), 0.0f);
    for (auto& channel : pending)
        std::fill (channel.begin(), channel.end(), 0.0f);
    sinceFrame = 0;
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

void Stretcher::run (const float* const* inputs, float* const* outputs, int numFrames) noexcept
{
    if (hopSize == 0)
        return; // not configured
    // A frame is transformed before the input that follows its interval, so
    // its output starts with the very next output frame: the delay is exactly
    // blockSize, whatever the chunking of the calls.
    for (int done = 0; done < numFrames;)
    {
        if (sinceFrame == hopSize)
        {
            transformFrame();
            sinceFrame = 0;
        }
        const int count = std::min (numFrames - done, hopSize - sinceFrame);
        for (int channel = 0; channel < numChannels; ++channel)
        {
            std::copy_n (inputs[channel] + done, count, history[(size_t) channel].begin() + blockSize - hopSize + sinceFrame);
            if (outputs != nullptr)
                std::copy_n (pending[(size_t) channel].begin() + sinceFrame, count, outputs[channel] + done);
        }
        sinceFrame += count;
        done += count;
    }
}

void Stretcher::transformFrame() noexcept
{
    for (int channel = 0; channel < numChannels; ++channel)
        analyseChannel (channel);
    const double envelopeFactor = compensateFormants ? formantFactor : (double) transpose * formantFactor;
    const bool sounding = shifter.analyse (transpose, envelopeFactor);
    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto& sum = pending[(size_t) channel];
        std::copy (sum.begin() + hopSize, sum.end(), sum.begin());
        std::fill (sum.end() - hopSize, sum.end(), 0.0f);
        if (sounding)
            addChannelOutput (channel);
        auto& input = history[(size_t) channel];
        std::copy (input.begin() + hopSize, input.end(), input.begin());
    }
    shifter.finishFrame();
}

void Stretcher::analyseChannel (int channel) noexcept
{
    // Zero-phase: the window's centre goes to sample 0, its first half wraps
    // to the end, and the padding sits between.
    const float* in = history[(size_t) channel].data();
    const float* window = analysisWindow.data();
    float* out = frame.get();
    for (int n = centre; n < blockSize; ++n)
        out[n - centre] = in[n] * window[n];
    std::fill (out + blockSize - centre, out + fftSize - centre, 0.0f);
    for (int n = 0; n < centre; ++n)
        out[fftSize - centre + n] = in[n] * window[n];
    fft.forward (out, shifter.spectrum (channel));
}

void Stretcher::addChannelOutput (int channel) noexcept
{
    shifter.synthesise (channel, shiftedBins.get());
    fft.inverse (shiftedBins.get(), frame.get());
    const float* in = frame.get();
    const float* window = synthesisWindow.data();
    float* sum = pending[(size_t) channel].data();
    for (int n = centre; n < blockSize; ++n)
        sum[n] += in[n - centre] * window[n];
    for (int n = 0; n < centre; ++n)
        sum[n] += in[fftSize - centre + n] * window[n];
}
} // namespace Vespra
