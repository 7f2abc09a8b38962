#pragma once

#include "../render/Score.h"
#include "Banks.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace VespraTrims
{
/** The phrase whose loudness the trims match, at 120 bpm and velocity 100:
    C4, E4, G4 a beat each, then C4 held for six beats, long enough for slow
    attacks to count. */
VespraRender::Score measuringPhrase();

/** Middle C at full velocity, held for holdSeconds. */
VespraRender::Score heldMiddleC (double holdSeconds);

/** Renders the patches of a bank as the processor plays them after a program
    change: each render runs on a fresh processor, so earlier renders leave
    nothing behind (echo and chorus memories, clock phases). Message thread. */
class PatchRenderer
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 256;
    static constexpr double tempo = 120.0; // a playing transport, so synced clocks follow it

    explicit PatchRenderer (std::vector<Vespra::Patch> bankToRender);

    int numPatches() const { return (int) bank.size(); }
    const Vespra::Patch& patch (int index) const { return bank[(size_t) index]; }

    /** The patch at this trim playing the score, then tailSeconds more. */
    juce::AudioBuffer<float> render (int index, float trim, const VespraRender::Score& score, double tailSeconds) const;

private:
    std::vector<Vespra::Patch> bank;
};
} // namespace VespraTrims
