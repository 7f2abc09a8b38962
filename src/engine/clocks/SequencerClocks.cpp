/*
 * Turns tempo and position into sequencer pulses, slice by slice. For each clock, run derives the
 * pulse length and asks either the host-grid or the free-running test whether a pulse is due, then
 * tells the engine. Each test clears the other's state, so a change of mode starts afresh.
 */
#include "SequencerClocks.h"

#include <algorithm>
#include <cmath>

namespace Vespra
{
namespace
{
    constexpr int pulseTable[]{ 1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 64 };
    constexpr double quartersPerBar = 4.0;

    /** A position that lands a hair below a pulse boundary through rounding
        counts as that pulse. */
    constexpr double boundaryTolerance = 1e-9;

    /** floor(x) as an int64, held inside its range for positions far out. */
    int64_t pulseIndex (double x) noexcept
    {
        // Casting a double beyond int64's range is undefined; 9.0e18 stays under 2^63, about
        // 9.22e18.
        constexpr double limit = 9.0e18;
        return (int64_t) std::clamp (std::floor (x), -limit, limit);
    }
} // namespace

int pulsesPerBar (int divisionIndex) noexcept
{
    constexpr int last = (int) std::size (pulseTable) - 1;
    return pulseTable[std::clamp (divisionIndex, 0, last)];
}

void SequencerClocks::reset() noexcept
{
    std::fill (std::begin (clockPhase), std::end (clockPhase), 0.0);
    std::fill (std::begin (lastPulse), std::end (lastPulse), (int64_t) -1);
}

bool SequencerClocks::freeRunningPulse (int clock, double quartersPerPulse, double beats) noexcept
{
    lastPulse[clock] = -1;
    clockPhase[clock] += beats / quartersPerPulse;
    if (clockPhase[clock] < 1.0)
        return false;
    // Keeps only the fraction: a phase of 2.5 gives one pulse and leaves 0.5, dropping the surplus
    // whole pulse.
    clockPhase[clock] -= std::floor (clockPhase[clock]);
    return true;
}

bool SequencerClocks::hostPulse (int clock, double quartersPerPulse, double ppq) noexcept
{
    clockPhase[clock] = 0.0;
    const auto k = pulseIndex (ppq / quartersPerPulse + boundaryTolerance);
    // A change of index in either direction pulses, so a backward jump does too.
    if (k == lastPulse[clock])
        return false;
    lastPulse[clock] = k;
    return true;
}

void SequencerClocks::run (Engine& engine, const Settings& settings, const Transport& transport, const std::array<int, numClocks>& divisions, int sliceStart, int sliceLength, double sampleRate) noexcept
{
    const double sliceBeats = sliceLength / sampleRate * transport.tempo / 60.0;
    const double startPosition = sliceStart / sampleRate * transport.tempo / 60.0 + transport.ppq;
    for (int s = 0; s < numClocks; ++s)
    {
        // Choice 5 gives 8 pulses per bar, so 4 / 8 = 0.5 quarters per pulse.
        const double quartersPerPulse = quartersPerBar / pulsesPerBar (divisions[(size_t) s]);
        const bool pulse = transport.followsHost
                               ? hostPulse (s, quartersPerPulse, startPosition)
                               : freeRunningPulse (s, quartersPerPulse, sliceBeats);
        if (pulse)
            engine.clockPulse (s, settings);
    }
}
} // namespace Vespra
