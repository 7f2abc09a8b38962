#pragma once

#include "Settings.h"
#include "voice/Voice.h"

#include <array>
#include <cstdint>

namespace Vespra
{
/** The eight voices with the sequencers' global steps, the block's per-source
    peaks and the note counter; the note handling that chooses and sets up
    voices. Audio thread only, apart from prepare. */
struct Engine
{
    static constexpr int numVoices = 8;
    static constexpr int numSequencers = Voice::numSequencers;
    static constexpr int stepsPerSequence = 8;

    Voice voices[numVoices];
    int steps[numSequencers]{}; // global step 0..7 of each sequencer
    std::array<float, numSources> levels{}; // the block's peak of each source
    uint32_t noteCounter = 0; // counts note-ons; the newest voice's age

    /** Prepares every voice for a new rate and clears steps and levels; the
        note counter runs on. Never while audio runs. */
    void prepare (double sampleRate);

    /** Note-on with a MIDI velocity 1..127. */
    void noteOn (int note, int midiVelocity, const Settings& settings) noexcept;

    /** Releases every held voice that plays the note. */
    void noteOff (int note) noexcept;

    /** All Notes Off: every active voice releases, held or not. */
    void allNotesOff() noexcept;

    /** All Sound Off and the program-change reset: every voice stops at once. */
    void silence() noexcept;

    /** One pulse of sequencer seq (0..2): advances its global step and the
        step of every sounding voice that still follows it. */
    void clockPulse (int seq, const Settings& settings) noexcept;

    /** Renders every active voice into one slice of the buses. */
    void render (float* busL, float* busR, int n, const Settings& settings) noexcept;

    /** The voice a note-on for this note takes: the active voice already
        playing it, else the first idle voice, else the released voice with the
        oldest note-on, else the voice with the oldest note-on. */
    int chooseVoice (int note) const noexcept;

    int numActiveVoices() const noexcept;
};
} // namespace Vespra
