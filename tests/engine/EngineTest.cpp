/*
 * Checks how the engine hands notes to its voices and how clock pulses move the sequencer steps.
 * Every test starts from a freshly prepared engine with quiet settings, plays notes through the
 * fixture, then reads voices, ages and steps straight from the engine. Notes fill the voices from
 * index 0 up, so a test can name a voice by its index. Only one test renders audio; elsewhere no
 * time passes, so a released voice is still active when it is looked at.
 */
#include "RenderHelpers.h"

#include <gtest/gtest.h>

#include <vector>

using VespraTest::quietSettings;

namespace
{
struct EngineFixture : ::testing::Test
{
    EngineFixture() { engine.prepare (44100.0); }

    void play (std::initializer_list<int> notes)
    {
        for (const int note : notes)
            engine.noteOn (note, 100, settings);
    }

    // Returns the lowest active voice with this note, or -1. A released voice still counts while
    // it sounds, because the gate isn't looked at.
    int voiceOf (int note) const
    {
        for (int i = 0; i < Vespra::Engine::numVoices; ++i)
            if (engine.voices[i].active && engine.voices[i].note == note)
                return i;
        return -1;
    }

    Vespra::Settings settings = quietSettings();
    Vespra::Engine engine;
};

/** Eight notes held, some released, then a ninth: which voice it takes. */
struct ChoiceCase
{
    const char* name;
    std::vector<int> released; // of the first eight notes 60..67, in this order
    std::vector<uint32_t> ages; // replaces the voices' ages when not empty
    int expectedVoice;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ChoiceCase.
void PrintTo (const ChoiceCase& c, std::ostream* os)
{
    *os << c.name;
}

class VoiceChoice : public EngineFixture, public ::testing::WithParamInterface<ChoiceCase>
{
};
} // namespace

TEST_P (VoiceChoice, NinthNoteTakesTheRightVoice)
{
    const auto& c = GetParam();
    play ({ 60, 61, 62, 63, 64, 65, 66, 67 });
    // The expected indices hold only if note 60 + i sits in voice i, so a mismatch ends the case
    // here.
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ (voiceOf (60 + i), i);
    for (const int note : c.released)
        engine.noteOff (note);
    for (size_t i = 0; i < c.ages.size(); ++i)
        engine.voices[i].age = c.ages[i];

    engine.noteOn (72, 100, settings);
    EXPECT_EQ (voiceOf (72), c.expectedVoice) << c.name;
    EXPECT_TRUE (engine.voices[c.expectedVoice].gate);
}

// Released voices go first, then the smallest note-on age, then the lower index. With 67 and 66
// released at age 4, voice 6 is taken although the held voices have age 1. The order of release
// doesn't count: 64, 62, 65 gives voice 2, struck first. Read as signed, 4000000000 would be
// negative and voice 0 would be taken; unsigned, 7 is the smallest.
INSTANTIATE_TEST_SUITE_P (
    Steals,
    VoiceChoice,
    ::testing::Values (ChoiceCase{ "all held: the oldest", {}, {}, 0 },
                       ChoiceCase{ "released beat older held voices", { 66, 63 }, {}, 3 },
                       ChoiceCase{ "oldest released", { 64, 62, 65 }, {}, 2 },
                       ChoiceCase{ "equal ages: lower index", {}, { 9, 9, 5, 9, 5, 9, 9, 9 }, 2 },
                       ChoiceCase{ "released tie: lower index", { 67, 66 }, { 1, 1, 1, 1, 1, 1, 4, 4 }, 6 },
                       ChoiceCase{ "ages compare unsigned", {}, { 4000000000u, 7, 8, 9, 10, 11, 12, 13 }, 1 }));

TEST_F (EngineFixture, IdleVoicesAreTakenLowestFirst)
{
    play ({ 60, 61, 62 });
    engine.voices[1].stop();
    play ({ 70 });
    EXPECT_EQ (voiceOf (70), 1);
    play ({ 71 });
    EXPECT_EQ (voiceOf (71), 3);
}

TEST_F (EngineFixture, ANoteReusesItsSoundingVoiceEvenWithIdleVoicesFree)
{
    play ({ 60, 62 });
    engine.noteOff (60);
    // If voice 0 had already gone idle, the next note would land there anyway and the test would
    // prove nothing.
    ASSERT_TRUE (engine.voices[0].active);
    play ({ 60 });
    EXPECT_EQ (voiceOf (60), 0);
    EXPECT_TRUE (engine.voices[0].gate);
    EXPECT_EQ (engine.numActiveVoices(), 2);
}

TEST_F (EngineFixture, AgesCountNoteOns)
{
    play ({ 60, 61, 60 });
    EXPECT_EQ (engine.noteCounter, 3u);
    EXPECT_EQ (engine.voices[0].age, 3u);
    EXPECT_EQ (engine.voices[1].age, 2u);
}

TEST_F (EngineFixture, VelocityScalesEnvelopesBetweenTheKnobAndFull)
{
    // The scale is knob + (10 - knob) x velocity / 127: a knob at 4 gives 4 + 6/127 for velocity
    // 1, and a knob at 10 takes velocity out altogether.
    settings.envVelocity[0] = 4.0f;
    settings.envVelocity[1] = 10.0f;
    engine.noteOn (60, 127, settings);
    engine.noteOn (61, 1, settings);

    EXPECT_FLOAT_EQ (engine.voices[0].velocity, 10.0f);
    EXPECT_FLOAT_EQ (engine.voices[0].velScale[0], 10.0f);
    EXPECT_FLOAT_EQ (engine.voices[1].velocity, 10.0f / 127.0f);
    EXPECT_FLOAT_EQ (engine.voices[1].velScale[0], 4.0f + 6.0f / 127.0f);
    EXPECT_FLOAT_EQ (engine.voices[1].velScale[1], 10.0f);
}

TEST_F (EngineFixture, NoteOffReleasesOnlyThatNote)
{
    play ({ 60, 61 });
    engine.noteOff (61);
    EXPECT_TRUE (engine.voices[0].gate);
    EXPECT_FALSE (engine.voices[1].gate);
    for (const auto& env : engine.voices[1].env)
        EXPECT_EQ (env.state, Vespra::Envelope::Release);
}

TEST_F (EngineFixture, AllNotesOffReleasesAndAllSoundOffStops)
{
    play ({ 60, 61, 62 });
    engine.allNotesOff();
    EXPECT_EQ (engine.numActiveVoices(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE (engine.voices[i].gate);
        EXPECT_EQ (engine.voices[i].env[2].state, Vespra::Envelope::Release);
    }

    engine.silence();
    EXPECT_EQ (engine.numActiveVoices(), 0);
    for (const auto& env : engine.voices[0].env)
    {
        EXPECT_EQ (env.state, Vespra::Envelope::Off);
        EXPECT_EQ (env.level, 0.0f);
    }
}

TEST_F (EngineFixture, PulseMovesSharedStepsOrEachVoicesOwn)
{
    settings.seq[0].syncStart = false;
    settings.seq[1].syncStart = true;
    play ({ 60 });
    engine.clockPulse (0, settings);
    engine.clockPulse (1, settings);
    // Joins after one pulse: it takes over shared step 1 on sequencer 0 but starts from 0 on
    // sequencer 1, hence 2 against 1 after the next pulse.
    play ({ 61 });
    engine.clockPulse (0, settings);
    engine.clockPulse (1, settings);

    EXPECT_EQ (engine.steps[0], 2);
    EXPECT_EQ (engine.voices[0].seqStep[0], 2); // shared
    EXPECT_EQ (engine.voices[1].seqStep[0], 2);
    EXPECT_EQ (engine.voices[0].seqStep[1], 2); // counted from each note-on:
    EXPECT_EQ (engine.voices[1].seqStep[1], 1); // struck a pulse apart, a step apart
    EXPECT_EQ (engine.voices[5].seqStep[0], 0); // idle voices stand still
}

TEST_F (EngineFixture, TimedSequenceStopsForAVoiceOnceItsLengthHasPassed)
{
    settings.seq[2].timed = true;
    settings.seq[2].timedLength = 0.0f;
    play ({ 60 });
    engine.clockPulse (2, settings); // still in the note-on slice: time 0
    EXPECT_EQ (engine.voices[0].seqStep[2], 1);

    // Moves the voice's time past the length of 0, so the next pulse passes it by.
    VespraTest::renderEngine (engine, settings, 32);
    engine.clockPulse (2, settings);
    EXPECT_EQ (engine.voices[0].seqStep[2], 1); // stopped
    EXPECT_EQ (engine.steps[2], 2); // the global step counts on

    play ({ 64 });
    EXPECT_EQ (engine.voices[1].seqStep[2], 2); // a new note picks it up
}

TEST_F (EngineFixture, StepsWrapAfterEight)
{
    // The shared step counts even with no note held. The eighth pulse returns it to 0 and the
    // ninth makes it 1.
    for (int i = 0; i < 9; ++i)
        engine.clockPulse (0, settings);
    EXPECT_EQ (engine.steps[0], 1);
}
