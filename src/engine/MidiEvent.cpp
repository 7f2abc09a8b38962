/*
 * Sorts a raw MIDI message by its status byte and, for controllers, by the controller number.
 * Whatever matches no branch keeps the default kind, ignored.
 */
#include "MidiEvent.h"

namespace Vespra
{
namespace
{
    constexpr uint8_t noteOffStatus = 0x80;
    constexpr uint8_t noteOnStatus = 0x90;
    constexpr uint8_t controllerStatus = 0xB0;
    constexpr uint8_t pitchBendStatus = 0xE0;
    constexpr int allSoundOffController = 120;
    constexpr int allNotesOffController = 123;
    constexpr int bendCentre = 8192;
    constexpr int channelMessageSize = 3;
} // namespace

MidiEvent MidiEvent::parse (const uint8_t* data, int size) noexcept
{
    MidiEvent event;
    if (data == nullptr || size < channelMessageSize)
        return event;

    // Clears the channel in the low four bits, so 0x93 reads as 0x90.
    const uint8_t status = data[0] & 0xF0;
    const int d1 = data[1];
    const int d2 = data[2];

    if (status == noteOnStatus || status == noteOffStatus)
    {
        // MIDI lets a note-on with velocity 0 stand for a note-off.
        event.kind = (status == noteOnStatus && d2 > 0) ? noteOn : noteOff;
        event.note = d1;
        event.velocity = d2;
    }
    else if (status == pitchBendStatus)
    {
        event.kind = pitchBend;
        // The second data byte holds the high seven bits: 64 and 0 give 8192, a bend of 0. The
        // maximum, 16383, gives 8191 / 8192, just under 1.
        event.bend = (float) ((d2 << 7 | d1) - bendCentre) / (float) bendCentre;
    }
    else if (status == controllerStatus && d1 == allSoundOffController)
    {
        event.kind = allSoundOff;
    }
    else if (status == controllerStatus && d1 == allNotesOffController)
    {
        event.kind = allNotesOff;
    }
    return event;
}
} // namespace Vespra
