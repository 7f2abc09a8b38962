/*
 * Feeds raw MIDI bytes to the parser and checks the kind of event that comes back, with its note
 * or bend. A table holds one message per row and a single parameterised test runs over it; a
 * separate test covers a length shorter than the data and a null pointer. Messages the parser has
 * no use for, cut-off ones included, must come back as ignored.
 */
#include "engine/MidiEvent.h"

#include <gtest/gtest.h>

#include <vector>

using Vespra::MidiEvent;

namespace
{
struct MidiCase
{
    const char* name;
    std::vector<uint8_t> bytes;
    MidiEvent::Kind kind;
    int note;
    float bend;
};

void PrintTo (const MidiCase& c, std::ostream* os)
{
    *os << c.name;
}

class MidiParse : public ::testing::TestWithParam<MidiCase>
{
};
} // namespace

TEST_P (MidiParse, ClassifiesTheMessage)
{
    const auto& c = GetParam();
    const auto event = MidiEvent::parse (c.bytes.data(), (int) c.bytes.size());
    EXPECT_EQ (event.kind, c.kind) << c.name;
    // Note and bend are compared only for the kinds that carry them; the zeros in the other rows
    // are fillers.
    if (c.kind == MidiEvent::noteOn || c.kind == MidiEvent::noteOff)
    {
        EXPECT_EQ (event.note, c.note) << c.name;
    }
    if (c.kind == MidiEvent::pitchBend)
    {
        EXPECT_FLOAT_EQ (event.bend, c.bend) << c.name;
    }
}

// The low four bits of the status byte are the channel and don't change the result. A bend is 14
// bits, low seven first, centred on 8192: 0x7F, 0x7F is 16383, so (16383 - 8192) / 8192 stops just
// short of 1, while 0, 0 reaches -1 exactly.
INSTANTIATE_TEST_SUITE_P (
    Messages,
    MidiParse,
    ::testing::Values (
        MidiCase{ "note on", { 0x90, 60, 100 }, MidiEvent::noteOn, 60, 0 },
        MidiCase{ "note on, channel 16", { 0x9F, 61, 1 }, MidiEvent::noteOn, 61, 0 },
        MidiCase{ "note on at velocity 0 is a note off", { 0x93, 62, 0 }, MidiEvent::noteOff, 62, 0 },
        MidiCase{ "note off", { 0x85, 63, 64 }, MidiEvent::noteOff, 63, 0 },
        MidiCase{ "bend centre", { 0xE0, 0x00, 0x40 }, MidiEvent::pitchBend, 0, 0.0f },
        MidiCase{ "bend full up", { 0xE2, 0x7F, 0x7F }, MidiEvent::pitchBend, 0, 8191.0f / 8192.0f },
        MidiCase{ "bend full down", { 0xEF, 0x00, 0x00 }, MidiEvent::pitchBend, 0, -1.0f },
        MidiCase{ "all sound off", { 0xB4, 120, 0 }, MidiEvent::allSoundOff, 0, 0 },
        MidiCase{ "all notes off", { 0xB0, 123, 0 }, MidiEvent::allNotesOff, 0, 0 },
        MidiCase{ "another controller", { 0xB0, 7, 100 }, MidiEvent::ignored, 0, 0 },
        MidiCase{ "program change", { 0xC0, 5 }, MidiEvent::ignored, 0, 0 },
        MidiCase{ "aftertouch", { 0xA0, 60, 30 }, MidiEvent::ignored, 0, 0 },
        MidiCase{ "clock", { 0xF8 }, MidiEvent::ignored, 0, 0 },
        MidiCase{ "truncated note on", { 0x90, 60 }, MidiEvent::ignored, 0, 0 },
        MidiCase{ "note on status alone", { 0x90 }, MidiEvent::ignored, 0, 0 },
        MidiCase{ "truncated bend", { 0xE0, 0x7F }, MidiEvent::ignored, 0, 0 },
        MidiCase{ "truncated controller", { 0xB0, 120 }, MidiEvent::ignored, 0, 0 },
        MidiCase{ "empty", {}, MidiEvent::ignored, 0, 0 }));

TEST (MidiEvent, NeverReadsPastTheMessage)
{
    // The byte after a 2-byte note on would make it a loud note if it were read.
    const uint8_t bytes[]{ 0x90, 60, 127 };
    EXPECT_EQ (MidiEvent::parse (bytes, 2).kind, MidiEvent::ignored);
    // A null pointer is ignored even with a length that would fit a full message.
    EXPECT_EQ (MidiEvent::parse (nullptr, 3).kind, MidiEvent::ignored);
}
