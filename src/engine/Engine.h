#pragma once

#include "voice/Voice.h"

#include <array>
#include <cstdint>

namespace Vespra
{
/** The eight voices with the sequencers' global steps, the block's per-source
    peaks and the note counter. Audio thread only. */
struct Engine
{
    static constexpr int numVoices = 8;

    Voice voices[numVoices];
    int steps[3] {};
    std::array<float, 4> levels {};
    uint32_t noteCounter = 0;

    /** Prepares every voice for a new rate and clears steps and levels. */
    void prepare (double sampleRate);
};
} // namespace Vespra
