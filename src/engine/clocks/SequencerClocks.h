#pragma once

#include "../Engine.h"
#include "Transport.h"

#include <array>
#include <cstdint>

namespace Vespra
{
/** Pulses per bar for a Clock Div choice 0..10 (clamped). */
int pulsesPerBar (int divisionIndex) noexcept;

/** The clocks of the three sequencers: each pulses a whole number of times per
    bar of four quarter notes, either on the host's beat grid or free-running
    at the block's tempo, and at most once per slice. Audio thread only. */
class SequencerClocks
{
public:
    static constexpr int numClocks = Engine::numSequencers;

    double clockPhase[numClocks]{}; // free-running phase in pulses, 0..1
    int64_t lastPulse[numClocks]{ -1, -1, -1 }; // last host pulse index; -1 none

    /** Back to the start values (phase 0, no host pulse yet). */
    void reset() noexcept;

    /** One slice of sliceLength frames starting sliceStart frames into the
        block. divisions are the three Clock Div choices read for this slice. */
    void run (Engine& engine, const Settings& settings, const Transport& transport, const std::array<int, numClocks>& divisions, int sliceStart, int sliceLength, double sampleRate) noexcept;

private:
    bool freeRunningPulse (int clock, double quartersPerPulse, double beats) noexcept;
    bool hostPulse (int clock, double quartersPerPulse, double ppq) noexcept;
};
} // namespace Vespra
