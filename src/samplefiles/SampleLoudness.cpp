// The loudness analysis that sets a sample's normalisation gain.

#include "../SampleFiles.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <vector>

namespace Vespra::SampleFiles
{
namespace
{
    // Loudness analysis: 50 ms windows, the loudest half brought to -3 dB RMS
    // with the peak at most +6 dB, the gain kept within -40 dB to +36 dB.
    constexpr double windowSeconds = 0.05;
    constexpr float targetRms = 0.70710677f;
    constexpr float maxPeak = 2.0f;
    constexpr float minGain = 0.01f;
    constexpr float maxGain = 63.095745f;
    constexpr float silentRms = 1.0e-6f;

    struct Loudness
    {
        std::vector<float> windowEnergies; // mean square per window
        float peak = 0.0f;
    };

    /** One pass over the frames; non-finite values count as silence. */
    Loudness measure (const juce::AudioBuffer<float>& buffer, int windowFrames)
    {
        const auto frames = buffer.getNumSamples();
        const auto channels = buffer.getNumChannels();
        Loudness loudness;
        // Rounds up to count a partial last window: 1000 frames in windows of 400 give 999 / 400 +
        // 1 = 3.
        loudness.windowEnergies.reserve ((size_t) ((frames - 1) / windowFrames + 1));

        for (int start = 0, length = 0; start < frames; start += length)
        {
            length = std::min (windowFrames, frames - start);
            double sum = 0.0;

            for (int channel = 0; channel < channels; ++channel)
            {
                const auto* data = buffer.getReadPointer (channel, start);

                for (int i = 0; i < length; ++i)
                {
                    if (std::isfinite (data[i]))
                    {
                        sum += (double) data[i] * data[i];
                        loudness.peak = std::max (loudness.peak, std::abs (data[i]));
                    }
                }
            }

            // Divides by the window's own length, so a short last window isn't understated, and by
            // the channels, so a stereo file with one silent side has half the energy.
            loudness.windowEnergies.push_back ((float) (sum / ((double) length * channels)));
        }

        return loudness;
    }

    // 44100 Hz gives 2205 frames, and a shorter sample becomes a single window. The result is at
    // least 1 for a sample with frames, since measure divides by it.
    int windowFramesFor (double sampleRate, int frames)
    {
        const auto window = sampleRate * windowSeconds;
        return window >= 2.0 ? (int) std::min (window, (double) frames) : 1;
    }

    // Takes a copy because it sorts. Five windows average the loudest two, and a single window
    // counts whole. The list must not be empty.
    float loudestHalfRms (std::vector<float> energies)
    {
        std::sort (energies.begin(), energies.end(), std::greater<float>());
        const auto top = std::max<size_t> (1, energies.size() / 2);
        const auto sum = std::accumulate (energies.begin(), energies.begin() + (std::ptrdiff_t) top, 0.0);
        return (float) std::sqrt (sum / (double) top);
    }
} // namespace

void analyse (SampleData& sample)
{
    // Unity gain stands for empty and near-silent samples, which return early.
    sample.normGain = 1.0f;
    const auto& buffer = sample.buffer;
    const auto frames = buffer.getNumSamples();

    if (frames <= 0 || buffer.getNumChannels() <= 0)
        return;

    const auto loudness = measure (buffer, windowFramesFor (sample.sampleRate, frames));
    const auto rms = loudestHalfRms (loudness.windowEnergies);

    if (rms < silentRms)
        return;

    // The smaller gain wins: peak 1.0 with RMS 0.1 allows 2 by peak and about 7.07 by RMS, so 2 is
    // used.
    const auto gain = std::min (maxPeak / std::max (loudness.peak, 1.0e-6f), targetRms / rms);
    // The floor overrides the peak limit: a peak of 1000 allows at most 0.002, yet the gain
    // becomes 0.01 and the peak lands at 10.
    sample.normGain = gain < minGain ? minGain : std::min (gain, maxGain);
}
} // namespace Vespra::SampleFiles
