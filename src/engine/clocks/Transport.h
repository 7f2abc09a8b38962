#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace Vespra
{
/** The block's tempo and musical position as the sequencer clocks and the
    echo use them. */
struct Transport
{
    static constexpr double minTempo = 20.0, maxTempo = 999.0;

    double tempo = 120.0; // beats per minute, within minTempo..maxTempo
    bool followsHost = false; // false: the clocks run free at the tempo
    double ppq = 0.0; // the host's quarter-note position at the block's start

    /** Reads the host's play head (may be null). Without one, or with a tempo
        or position that is not finite, the clocks run free at defaultTempo. */
    static Transport read (juce::AudioPlayHead* playHead, double defaultTempo);
};
} // namespace Vespra
