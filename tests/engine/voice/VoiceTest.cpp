/*
 * Plays notes through the engine and checks what one voice makes of them: pitch, peak level, glide
 * between sequencer steps, envelope end, elapsed time and oscillator phase. Settings start from a
 * quiet base with Osc 1 opened up, the engine is prepared before its first note, and audio is then
 * drawn with renderEngine. Tests that need exact slice lengths or a hand-set step call render on
 * engine.voices[0] instead, which passes over the engine's own loop but shares its levels array.
 */
#include "RenderHelpers.h"
#include "SignalMeasures.h"

#include <gtest/gtest.h>

#include <cmath>

using VespraTest::quietSettings;
using VespraTest::renderEngine;

namespace
{
// One index picks both the row of Settings::send and the entry of engine.levels.
constexpr int osc1 = Vespra::Voice::osc1Source;

/** Settings that sound Osc 1's fundamental alone on bus L. */
Vespra::Settings pureHarmonic (double sampleRate)
{
    auto s = quietSettings (sampleRate);
    s.harm[0] = 10.0f;
    s.send[osc1][0] = 1.0f;
    return s;
}

/** Prepares the engine at 44.1 kHz and starts A 440 at full velocity. */
void playA440 (Vespra::Engine& engine, const Vespra::Settings& s)
{
    // The rate is fixed here, so s has to be built for 44100 Hz too, as the callers do.
    engine.prepare (44100.0);
    engine.noteOn (69, 127, s);
}

std::vector<float> steadyPart (const VespraTest::Buses& buses, int skip)
{
    // skip drops the onset, so that the attack does not disturb a measurement; it must not exceed
    // the buffer length.
    return { buses.left.begin() + skip, buses.left.end() };
}

struct PitchCase
{
    int note;
    float bend;
    float octave;
    double sampleRate;
    // Expected result, 440 * 2^((note - 69) / 12 + bend + rounded octave): note 60 gives 440 *
    // 2^(-0.75) = 261.63 Hz, and octave -1.5 rounds to -2, giving 110 Hz.
    double hz;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PitchCase; otherwise a failing case prints as raw bytes.
void PrintTo (const PitchCase& c, std::ostream* os)
{
    *os << "note " << c.note << ", bend " << c.bend << ", octave " << c.octave << " at " << c.sampleRate << " Hz";
}

class VoicePitch : public ::testing::TestWithParam<PitchCase>
{
};
} // namespace

TEST_P (VoicePitch, SoundsAtTheNotesFrequency)
{
    const auto c = GetParam();
    auto s = pureHarmonic (c.sampleRate);
    s.bend = c.bend;
    s.osc1Octave = c.octave;

    Vespra::Engine engine;
    engine.prepare (c.sampleRate);
    engine.noteOn (c.note, 127, s);
    const auto buses = renderEngine (engine, s, (int) c.sampleRate);

    // One second was rendered; the tolerance is relative, 0.0044 Hz at 440 Hz.
    EXPECT_NEAR (VespraTest::frequencyOf (steadyPart (buses, 1000), c.sampleRate), c.hz, c.hz * 1.0e-5);
}

INSTANTIATE_TEST_SUITE_P (Notes, VoicePitch, ::testing::Values (PitchCase{ 69, 0.0f, 0.0f, 44100.0, 440.0 }, PitchCase{ 69, 0.0f, 0.0f, 48000.0, 440.0 }, PitchCase{ 81, 0.0f, 0.0f, 44100.0, 880.0 }, PitchCase{ 60, 0.0f, 0.0f, 44100.0, 261.6255653 }, PitchCase{ 69, 1.0f, 0.0f, 44100.0, 880.0 }, // full bend up: +12 st
                                                                PitchCase{ 69, -1.0f, 0.0f, 44100.0, 220.0 }, // full bend down
                                                                PitchCase{ 69, 0.0f, 1.0f, 44100.0, 880.0 },
                                                                PitchCase{ 69, 0.0f, 0.4f, 44100.0, 440.0 }, // octave knob rounds
                                                                PitchCase{ 69, 0.0f, -1.5f, 44100.0, 110.0 })); // halves away from 0

TEST (Voice, OneHarmonicAtFullLevelPeaksAtFive)
{
    auto s = pureHarmonic (44100.0);
    Vespra::Engine engine;
    playA440 (engine, s);
    const auto buses = renderEngine (engine, s, 4410);

    EXPECT_NEAR (VespraTest::peakOf (steadyPart (buses, 200)), 5.0f, 0.01f);
    EXPECT_NEAR (engine.levels[(size_t) osc1], 5.0f, 0.01f);
    EXPECT_EQ (VespraTest::peakOf (buses.right), 0.0f); // no send to bus R
}

TEST (Voice, FreshNoteStartsOnItsStepAndGlidesToTheNext)
{
    auto s = pureHarmonic (44100.0);
    s.seq[0].amount = 1.0f;
    s.seq[0].steps[0] = 0.5f;
    s.seq[0].steps[1] = -0.25f;
    s.seq[0].glideHz = 55.0f;

    Vespra::Engine engine;
    playA440 (engine, s);
    auto& voice = engine.voices[0];
    EXPECT_EQ (voice.seqPitch[0], 0.5f); // no glide from the idle voice's old pitch

    voice.seqStep[0] = 1;
    const float c = 44100.0f / 32.0f;
    // One-pole coefficient per 32-sample slice: c is 1378.125 slices per second, so a is about
    // 0.778. From 0.5 toward -0.25 the pitch goes to about 0.334, 0.204 and 0.103.
    const float a = std::exp (-6.2831853f * 55.0f / c);
    float expected = 0.5f;
    for (const int sliceLength : { 32, 32, 7 }) // a short slice glides a full step
    {
        std::vector<float> busL ((size_t) sliceLength), busR ((size_t) sliceLength);
        voice.render (busL.data(), busR.data(), sliceLength, s, engine.levels);
        expected = (expected + 0.25f) * a - 0.25f;
        EXPECT_FLOAT_EQ (voice.seqPitch[0], expected);
    }
}

TEST (Voice, GlideIsLimitedToTheControlRate)
{
    auto s = pureHarmonic (44100.0);
    s.seq[0].amount = 2.0f;
    s.seq[0].steps[1] = 1.0f;
    s.seq[0].glideHz = 1.0e6f; // beyond 0.45 of the slice rate

    Vespra::Engine engine;
    playA440 (engine, s);
    auto& voice = engine.voices[0];
    voice.seqStep[0] = 1;
    std::vector<float> bus (32);
    voice.render (bus.data(), bus.data(), 32, s, engine.levels);

    // The cutoff stops at 0.45 * 1378.125, about 620 Hz, so a is about 0.059 and one slice moves
    // the pitch from 0 to about 1.88. Without the limit it would land on 2 at once.
    const float a = std::exp (-6.2831853f * 0.45f);
    EXPECT_FLOAT_EQ (voice.seqPitch[0], (0.0f - 2.0f) * a + 2.0f);
}

TEST (Voice, RetriggerKeepsPhaseAndGlideOfTheSoundingVoice)
{
    auto s = pureHarmonic (44100.0);
    s.seq[0].amount = 1.0f;
    s.seq[0].steps[3] = 0.75f;

    Vespra::Engine engine;
    playA440 (engine, s);
    renderEngine (engine, s, 1000);
    auto& voice = engine.voices[0];
    const double phase = voice.osc1.phase;
    const float glided = voice.seqPitch[0];
    // A phase of 0 here would let a retrigger that resets the phase pass unnoticed.
    ASSERT_GT (phase, 0.0);

    engine.steps[0] = 3;
    engine.noteOn (69, 127, s);
    EXPECT_EQ (voice.osc1.phase, phase);
    // The note-on changes only the target step; the pitch itself moves during render, whereas a
    // fresh note jumps straight to its step.
    EXPECT_EQ (voice.seqPitch[0], glided); // glides on toward the new step
    EXPECT_EQ (voice.seqStep[0], 3);
}

TEST (Voice, FallsSilentAfterTheSliceWhereItsLastEnvelopeEnds)
{
    auto s = pureHarmonic (44100.0);
    Vespra::Engine engine;
    playA440 (engine, s);
    renderEngine (engine, s, 2000);
    engine.noteOff (69);

    auto& voice = engine.voices[0];
    std::vector<float> bus (32);
    int slices = 0;
    while (voice.active && slices < 10000)
    {
        // Checked before each render: a voice still marked active must have at least one envelope
        // running, so active has to drop in the same slice in which the last one ends.
        const bool lastWasOff = std::all_of (std::begin (voice.env), std::end (voice.env), [] (const Vespra::Envelope& e)
                                             { return e.isOff(); });
        ASSERT_FALSE (lastWasOff);
        voice.render (bus.data(), bus.data(), 32, s, engine.levels);
        ++slices;
    }
    EXPECT_FALSE (voice.active);
    EXPECT_FALSE (voice.gate);
    // Release 0: (0.002 * 0.4 + 0.01) s time constant, down to 0.0002.
    const double expectedSlices = 0.0108 * 44100.0 * std::log (5000.0) / 32.0;
    // About 476.3 samples * 8.517 / 32 = 126.8 slices, counted from full level; the margin covers
    // rounding to whole slices.
    EXPECT_NEAR (slices, expectedSlices, 2.0);
    EXPECT_EQ (voice.osc3.tones.ic1[0], 0.0f);
}

TEST (Voice, StaysActiveWithEverySustainAtZeroWhileTheKeyIsHeld)
{
    auto s = pureHarmonic (44100.0);
    for (auto& env : s.env)
        env.sustain = 0.0f;

    Vespra::Engine engine;
    playA440 (engine, s);
    const auto buses = renderEngine (engine, s, 44100);

    EXPECT_TRUE (engine.voices[0].active);
    // The key is never released, so the voice stays active although its last 4100 samples are
    // exactly zero.
    EXPECT_EQ (VespraTest::peakOf (buses.left.data() + 40000, 4100), 0.0f);
}

TEST (Voice, CountsTimeInWholeSlicesFromItsNoteOn)
{
    auto s = pureHarmonic (44100.0);
    Vespra::Engine engine;
    playA440 (engine, s);
    renderEngine (engine, s, 32 * 10 + 5);
    // 325 samples are ten slices of 32 and a rest of 5. The rest counts with its real length,
    // unlike in the glide, where a short slice moves a full step.
    EXPECT_DOUBLE_EQ (engine.voices[0].time, (32.0 * 10 + 5) / 44100.0);

    // A voice that was never started must leave both its time and the levels untouched.
    Vespra::Voice idle;
    std::vector<float> bus (32);
    std::array<float, 4> levels{};
    idle.render (bus.data(), bus.data(), 32, s, levels);
    EXPECT_EQ (idle.time, 0.0);
    EXPECT_EQ (levels[0], 0.0f);
}

TEST (Voice, EnvelopeKnobsActOnlyAtTheNextNoteOn)
{
    auto s = pureHarmonic (44100.0);
    Vespra::Engine engine;
    playA440 (engine, s);
    const float attackInc = engine.voices[0].env[0].attackInc;

    s.env[0].attack = 8.0f;
    renderEngine (engine, s, 100);
    EXPECT_EQ (engine.voices[0].env[0].attackInc, attackInc);
    // Attack knob 8 would last 8^3 / 200 + 0.002 = 2.562 s, so reaching Sustain within 100 samples
    // shows that the running note kept its old attack.
    EXPECT_EQ (engine.voices[0].env[0].state, Vespra::Envelope::Sustain);
}

TEST (Voice, SourcesSilencedByTheirEnvelopesRunOnUnheard)
{
    // Osc 1 and Osc 2 at full level in one engine; in the other their
    // envelopes decay to a sustain of 0, after which they are not worked out.
    auto heard = pureHarmonic (44100.0);
    heard.send[Vespra::Voice::osc2Source][1] = 1.0f;
    heard.fmDepth = 4.0f;
    auto silenced = heard;
    for (const int e : { 0, 1 })
        silenced.env[e].sustain = 0.0f;

    Vespra::Engine a, b;
    for (auto* engine : { &a, &b })
        engine->prepare (44100.0);
    a.noteOn (69, 127, heard);
    b.noteOn (69, 127, silenced);
    renderEngine (a, heard, 44100);
    const auto buses = renderEngine (b, silenced, 44100);

    EXPECT_EQ (VespraTest::peakOf (buses.left.data() + 22050, 22050), 0.0f);
    EXPECT_EQ (VespraTest::peakOf (buses.right.data() + 22050, 22050), 0.0f);
    // Exact equality is meant: both engines rendered the same number of samples, and a silenced
    // source must advance its phase just as a heard one does, or it would come back out of step.
    EXPECT_EQ (b.voices[0].osc1.phase, a.voices[0].osc1.phase);
    for (int op = 0; op < 3; ++op)
        EXPECT_EQ (b.voices[0].osc2.phase[op], a.voices[0].osc2.phase[op]) << op;
}
