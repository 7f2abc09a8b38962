/*
 * Copies a recorder's take into a sample of its own and shapes that copy into a finished sound.
 * copyTake comes first, while the recorder still holds the take; finish then works on the raw copy
 * and no longer touches the recorder. In finish, findSound looks for the sounding frames and
 * trimAndShape cuts, fades, levels and analyses them, in that order. A take in which nothing is
 * found skips the shaping and comes out as a short silent sample.
 */
#include "editor/RecordingFinish.h"

#include <optional>

namespace RecordingFinish
{
namespace
{
    constexpr double leadInSeconds = 0.005;
    constexpr double tailSeconds = 0.02;
    constexpr double fadeSeconds = 0.002;
    constexpr float quietPeak = 0.00001f; // takes this quiet keep their level

    /** First and last frame at which any channel rises above the threshold. */
    std::optional<juce::Range<int>> findSound (const juce::AudioBuffer<float>& buffer)
    {
        if (buffer.hasBeenCleared())
            return {};

        // Both start out of range, so a take with no sound leaves last at -1.
        int first = buffer.getNumSamples(), last = -1;
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            const float* data = buffer.getReadPointer (channel);
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (std::abs (data[i]) > soundThreshold)
                {
                    first = juce::jmin (first, i);
                    last = juce::jmax (last, i);
                }
        }

        if (last < 0)
            return {};
        return juce::Range<int> (first, last + 1);
    }

    /** Linear ramps over the first and last `length` frames. The gain is
        accumulated in single precision, one addition per frame. */
    void fadeEnds (juce::AudioBuffer<float>& buffer, int length)
    {
        const float step = 1.0f / (float) length;
        const int tailStart = buffer.getNumSamples() - length;
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            float* data = buffer.getWritePointer (channel);
            float gain = 0.0f;
            for (int i = 0; i < length; ++i, gain += step)
                data[i] *= gain;

            // The first frame of the fade-in is multiplied by 0, while the fade-out starts at 1
            // and ends one step above 0: with a length of 4 its gains are 1, 0.75, 0.5 and 0.25.
            gain = 1.0f;
            for (int i = 0; i < length; ++i, gain -= step)
                data[tailStart + i] *= gain;
        }
    }

    void trimAndShape (const juce::AudioBuffer<float>& raw, juce::Range<int> sound, Vespra::SampleData& out)
    {
        const double sr = out.sampleRate;
        const int n = raw.getNumSamples();
        // At 48000 Hz the lead-in is 240 frames: sound from frame 1000 starts the cut at 760,
        // sound from frame 100 starts it at 0.
        const int start = juce::jmax (sound.getStart() - (int) (leadInSeconds * sr), 0);
        const int end = juce::jmin (sound.getEnd() - 1 + (int) (tailSeconds * sr), n - 1);
        const int length = end - start + 1;

        out.buffer.setSize (raw.getNumChannels(), length);
        for (int channel = 0; channel < raw.getNumChannels(); ++channel)
            out.buffer.copyFrom (channel, 0, raw, channel, start, length);

        // 96 frames at 48000 Hz, but a cut of 40 frames gets 10 and one under 4 gets none, which
        // keeps fadeEnds from dividing by zero.
        const int fade = juce::jmin ((int) (fadeSeconds * sr), length / 4);
        if (fade > 0)
            fadeEnds (out.buffer, fade);

        // Measured after the fades, which may have lowered the peak.
        const float peak = out.buffer.getMagnitude (0, length);
        if (peak > quietPeak)
            out.buffer.applyGain (peakTarget / peak);

        Vespra::SampleFiles::analyse (out);
    }
} // namespace

Vespra::SampleData::Ptr copyTake (const Vespra::Recorder& recorder)
{
    // Read once, so that n and copied come from the same count.
    const int written = recorder.written.load();
    const int n = juce::jmax (written, 1);
    const auto& take = recorder.buffer;

    Vespra::SampleData::Ptr raw (new Vespra::SampleData());
    raw->sampleRate = recorder.sampleRate;
    raw->name = recorder.source.load() == Vespra::Recorder::Input ? "Recording" : "Resample";
    raw->buffer.setSize (2, n);

    const int copied = take.hasBeenCleared() || take.getNumChannels() == 0
                           ? 0
                           : juce::jlimit (0, take.getNumSamples(), written);
    if (copied == 0)
    {
        // setSize doesn't clear new memory, so the silent frames have to be written.
        raw->buffer.clear();
        return raw;
    }

    for (int channel = 0; channel < 2; ++channel)
    {
        // A take with one channel is copied to both sides, as jmin picks channel 0 again.
        raw->buffer.copyFrom (channel, 0, take, juce::jmin (channel, take.getNumChannels() - 1), 0, copied);
        raw->buffer.clear (channel, copied, n - copied);
    }
    // The host's input may hold what no sound file may.
    Vespra::SampleFiles::boundSamples (raw->buffer);
    return raw;
}

Vespra::SampleData::Ptr finish (const Vespra::SampleData& raw, int number)
{
    Vespra::SampleData::Ptr out (new Vespra::SampleData());
    // trimAndShape reads the rate from out, so it must be set first.
    out->sampleRate = raw.sampleRate;
    out->name = raw.name + " " + juce::String (number);

    if (const auto sound = findSound (raw.buffer))
    {
        trimAndShape (raw.buffer, *sound, *out);
        return out;
    }

    out->buffer.setSize (raw.buffer.getNumChannels(), juce::jmin (raw.buffer.getNumSamples(), silentFrames));
    out->buffer.clear();
    return out;
}
} // namespace RecordingFinish
