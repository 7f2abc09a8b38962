#pragma once

#include "CheckedAudioFormat.h"

namespace Vespra
{
/** The framework's AIFF format, with the header checked before the
    framework's reader parses it: that reader believes the counts of marker
    and comment chunks, reading and keeping up to 65535 entries of a few
    bytes' file, and allocates other chunks by their declared length. A
    FORM header with a MARK or COMT chunk counting more entries than the chunk
    holds, or with a chunk other than the sound data that ends past the end of
    the stream, is refused. Any thread but the audio thread. */
class CheckedAiffAudioFormat : public CheckedAudioFormat<juce::AiffAudioFormat>
{
public:
    /** False for such a header. Reads chunk headers and entry counts only,
        and leaves the stream where it was. */
    static bool hasPlausibleChunks (juce::InputStream& stream);

protected:
    bool isPlausible (juce::InputStream& stream) const override { return hasPlausibleChunks (stream); }
};
} // namespace Vespra
