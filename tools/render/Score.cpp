/*
 * Loads a MIDI file or a text note list into a Score. loadScore picks the reader by file
 * extension; both readers fill the same event sequence with times in seconds, in time order, which
 * renderScore relies on. The end time is taken from the finished sequence.
 */
#include "Score.h"

namespace VespraRender
{
namespace
{
    bool loadMidiFile (const juce::File& file, Score& score, juce::String& error)
    {
        juce::FileInputStream stream (file);
        juce::MidiFile midi;
        if (!stream.openedOk() || !midi.readFrom (stream))
        {
            error = "cannot read MIDI file " + file.getFullPathName();
            return false;
        }

        // Done before the tracks are merged, because tempo changes in one track set the timing of
        // the others too.
        midi.convertTimestampTicksToSeconds();
        for (int track = 0; track < midi.getNumTracks(); ++track)
            score.events.addSequence (*midi.getTrack (track), 0.0);
        // Links each note-on to its note-off, which must wait until the events of all tracks are
        // in one sequence.
        score.events.updateMatchedPairs();
        return true;
    }

    /** One line "time_s note velocity duration_s" into a note-on and a note-off. */
    bool addNote (const juce::String& line, Score& score, juce::String& error)
    {
        auto fields = juce::StringArray::fromTokens (line, " \t", "");
        // Runs of spaces or tabs between columns leave empty fields, which would upset the count.
        fields.removeEmptyStrings();
        if (fields.size() != 4)
        {
            error = "expected \"time_s note velocity duration_s\"";
            return false;
        }

        const double start = fields[0].getDoubleValue();
        const int note = fields[1].getIntValue();
        const int velocity = fields[2].getIntValue();
        const double duration = fields[3].getDoubleValue();
        // Velocity 0 is refused because MIDI treats such a note-on as a note-off.
        if (start < 0.0 || note < 0 || note > 127 || velocity < 1 || velocity > 127 || duration <= 0.0)
        {
            error = "time >= 0, note 0..127, velocity 1..127 and duration > 0 expected";
            return false;
        }

        score.events.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity), start);
        // "0.5 64 100 1.25" starts at 0.5 s and ends at 1.75 s.
        score.events.addEvent (juce::MidiMessage::noteOff (1, note), start + duration);
        return true;
    }

    bool loadNoteList (const juce::File& file, Score& score, juce::String& error)
    {
        if (!file.existsAsFile())
        {
            error = "no such note file: " + file.getFullPathName();
            return false;
        }

        juce::StringArray lines;
        file.readLines (lines);
        for (int i = 0; i < lines.size(); ++i)
        {
            const auto line = lines[i].trim();
            if (line.isEmpty() || line.startsWithChar ('#'))
                continue;
            if (!addNote (line, score, error))
            {
                // Counts from 1 and includes blank and comment lines, so the number matches a text
                // editor's.
                error = file.getFileName() + " line " + juce::String (i + 1) + ": " + error;
                return false;
            }
        }
        score.events.sort();
        score.events.updateMatchedPairs();
        return true;
    }
} // namespace

bool loadScore (const juce::File& file, Score& score, juce::String& error)
{
    // Drops earlier content, since the readers only add events. After a failure the score may be
    // partly filled.
    score = {};
    const bool isMidi = file.hasFileExtension (".mid;.midi");
    if (!(isMidi ? loadMidiFile (file, score, error) : loadNoteList (file, score, error)))
        return false;

    score.endSeconds = score.events.getEndTime();
    if (score.events.getNumEvents() == 0)
    {
        error = "no notes in " + file.getFullPathName();
        return false;
    }
    return true;
}
} // namespace VespraRender
