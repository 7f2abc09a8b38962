#pragma once

#include <algorithm>
#include <cmath>

namespace Vespra
{
/** Pitches are floats in octaves on one scale: 5 is A at 440 Hz. */
namespace Pitch
{
    constexpr float limit = 20.0f;

    /** Frequency in Hz of a pitch, which is clamped to +-20 octaves first. */
    inline float toHz (float pitch) noexcept
    {
        return 440.0f * std::exp2 (std::clamp (pitch, -limit, limit) - 5.0f);
    }

    /** The pitch of a MIDI note (69 is A at 440 Hz). */
    inline float ofNote (int note) noexcept
    {
        return (float) (note - 69) / 12.0f + 5.0f;
    }

    /** A value in octaves moved to the nearest whole semitone, halves away from zero. */
    inline float toSemitones (float octaves) noexcept
    {
        return std::round (octaves * 12.0f) / 12.0f;
    }
} // namespace Pitch
} // namespace Vespra
