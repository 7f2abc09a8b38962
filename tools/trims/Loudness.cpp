/*
 * Hands a whole buffer to libebur128 in one go and returns its gated loudness, with -HUGE_VAL for
 * a failed library call too.
 */
#include "Loudness.h"

#include <ebur128.h>

#include <memory>
#include <vector>

namespace VespraTrims
{
double integratedLoudness (const juce::AudioBuffer<float>& audio, double sampleRate)
{
    const int channels = audio.getNumChannels();
    const int frames = audio.getNumSamples();

    // ebur128_destroy takes the address of a pointer, so the lambda passes its own copy; each
    // return path then frees the state.
    std::unique_ptr<ebur128_state, void (*) (ebur128_state*)> meter (
        ebur128_init ((unsigned int) channels, (unsigned long) sampleRate, EBUR128_MODE_I),
        [] (ebur128_state* state)
        { ebur128_destroy (&state); });
    if (meter == nullptr)
        return -HUGE_VAL;

    // libebur128 takes interleaved frames.
    std::vector<float> interleaved ((size_t) (channels * frames));
    // In stereo, channel 1 of frame 3 lands at index 3 * 2 + 1 = 7.
    for (int i = 0; i < frames; ++i)
        for (int ch = 0; ch < channels; ++ch)
            interleaved[(size_t) (i * channels + ch)] = audio.getSample (ch, i);

    double loudness = -HUGE_VAL;
    if (ebur128_add_frames_float (meter.get(), interleaved.data(), (size_t) frames) != EBUR128_SUCCESS
        || ebur128_loudness_global (meter.get(), &loudness) != EBUR128_SUCCESS)
        return -HUGE_VAL;
    return loudness;
}
} // namespace VespraTrims
