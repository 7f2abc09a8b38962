#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace VespraRender
{
/** The notes to render: MIDI messages with their times in seconds. */
struct Score
{
    juce::MidiMessageSequence events;
    double endSeconds = 0.0; // when the last event happens
};

/** Reads a standard MIDI file (.mid, .midi: all tracks merged, tempo map
    applied) or a note list ("time_s note velocity duration_s" per line).
    Returns false and says why in error when the file cannot be used. */
bool loadScore (const juce::File& file, Score& score, juce::String& error);
} // namespace VespraRender
