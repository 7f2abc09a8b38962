#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace VespraTest
{
/** A play head that reports whatever position a test gives it; with no
    position it reports none. Advance moves a playing position on by a block. */
class TestPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> position;

    juce::Optional<PositionInfo> getPosition() const override { return position; }

    /** A transport at this tempo and quarter-note position, playing or stopped. */
    static PositionInfo at (double bpm, double ppq, bool playing = true)
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setIsPlaying (playing);
        return info;
    }

    /** Moves the position on by a block of numFrames at its tempo. */
    void advance (int numFrames, double sampleRate)
    {
        if (!position.hasValue() || !position->getPpqPosition().hasValue() || !position->getBpm().hasValue())
            return;
        const double quarters = numFrames / sampleRate * *position->getBpm() / 60.0;
        position->setPpqPosition (*position->getPpqPosition() + quarters);
    }
};
} // namespace VespraTest
