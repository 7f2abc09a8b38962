#pragma once

#include "CheckedAudioFormat.h"

namespace Vespra
{
/** The framework's WAV format, with the header checked before the framework's
    reader parses it: that reader turns each channel of a format chunk into a
    channel-type enum, and a huge channel count takes it past the enum's
    range; and it allocates metadata chunks by their declared length. A
    stream whose RIFF or RF64 header declares more than maxChannels channels
    in any format chunk, or a chunk other than the sound data that ends past
    the end of the stream, is refused. Any thread but the audio thread. */
class CheckedWavAudioFormat : public CheckedAudioFormat<juce::WavAudioFormat>
{
public:
    /** More channels than any sound file the program reads. */
    static constexpr int maxChannels = 64;

    /** False for such a header. Reads chunk headers only, and leaves the
        stream where it was. */
    static bool hasPlausibleChunks (juce::InputStream& stream);

protected:
    bool isPlausible (juce::InputStream& stream) const override { return hasPlausibleChunks (stream); }
};
} // namespace Vespra
