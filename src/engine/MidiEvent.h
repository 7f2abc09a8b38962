#pragma once

#include <cstdint>

namespace Vespra
{
/** A MIDI message as the engine reads it. The channel is never looked at:
    every channel plays the same voices. */
struct MidiEvent
{
    enum Kind
    {
        ignored,
        noteOn,
        noteOff,
        pitchBend,
        allSoundOff,
        allNotesOff
    };

    Kind kind = ignored;
    int note = 0;
    int velocity = 0;
    float bend = 0; // octaves, -1..+1

    /** Classifies raw bytes. A message shorter than its status needs is
        ignored: data bytes are read only when they are there. */
    static MidiEvent parse (const uint8_t* data, int size) noexcept;
};
} // namespace Vespra
