/*
 * Checks how raw parameter values turn into the settings the engine reads: rounding, scaling,
 * clamping and the choice of gain. Each test writes floats into a bank of atomics, has the
 * settings read them through an array of pointers, and compares the fields that come out.
 * Parameters left alone are 0, so a test sets only what it is about.
 */
#include "engine/Settings.h"
#include "ParamIndex.h"
#include "RenderHelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>

namespace P = Vespra::ParamIndex;
namespace Seq = Vespra::ParamIndex::Sequencer;

namespace
{
/** 138 raw parameter values, all 0 unless a test sets them. */
struct RawParams
{
    // The pointers lead into this object's own values, so it must stay where it was built; the
    // atomics already rule out copying.
    RawParams()
    {
        for (size_t i = 0; i < values.size(); ++i)
            pointers[i] = &values[i];
    }

    void set (int index, float value) { values[(size_t) index].store (value); }

    Vespra::Settings read (const Vespra::SampleData* sample = nullptr, float bend = 0.0f) const
    {
        Vespra::Settings s;
        s.update (pointers.data(), 48000.0, bend, sample);
        return s;
    }

    std::array<std::atomic<float>, 138> values{};
    std::array<std::atomic<float>*, 138> pointers{};
};
} // namespace

TEST (Settings, SequencerStepsAreQuantisedToSemitones)
{
    RawParams raw;
    // The border lies at 1/24, about 0.0417: 0.04 x 12 = 0.48 rounds to 0, 0.05 x 12 = 0.6 to one
    // semitone, and 0.2 x 12 = 2.4 to two.
    const float steps[]{ 0.04f, 0.05f, -0.04f, -0.05f, 1.0f, -1.0f, 0.5f, 0.2f };
    const float expected[]{ 0.0f, 1.0f / 12, 0.0f, -1.0f / 12, 1.0f, -1.0f, 0.5f, 2.0f / 12 };
    for (int k = 0; k < 8; ++k)
        raw.set (Seq::index (1, Seq::step1 + k), steps[k]);

    const auto s = raw.read();
    for (int k = 0; k < 8; ++k)
        EXPECT_FLOAT_EQ (s.seq[1].steps[k], expected[k]) << "step " << k + 1;
}

TEST (Settings, GlideKnobBecomesACornerFrequency)
{
    RawParams raw;
    // The corner is 440 x 2^(glide - 5), so 2 gives 440 / 8 = 55. At -30 the result is 440 x
    // 2^-25, which is what -20 would give: the low end has a floor.
    raw.set (Seq::index (0, Seq::glide), -7.0f);
    raw.set (Seq::index (1, Seq::glide), 2.0f);
    raw.set (Seq::index (2, Seq::glide), -30.0f);
    const auto s = raw.read();
    EXPECT_FLOAT_EQ (s.seq[0].glideHz, 440.0f * std::exp2 (-12.0f));
    EXPECT_FLOAT_EQ (s.seq[1].glideHz, 55.0f);
    EXPECT_FLOAT_EQ (s.seq[2].glideHz, 1.3113022e-5f);
}

TEST (Settings, SequencerSwitchesAndTimedLength)
{
    RawParams raw;
    raw.set (Seq::index (2, Seq::syncStart), 1.0f);
    raw.set (Seq::index (2, Seq::timed), 1.0f);
    raw.set (Seq::index (2, Seq::timedLength), 8.1f);
    raw.set (Seq::index (2, Seq::amount), 1.5f);
    const auto s = raw.read();
    EXPECT_TRUE (s.seq[2].syncStart);
    EXPECT_TRUE (s.seq[2].timed);
    EXPECT_FLOAT_EQ (s.seq[2].timedLength, 0.81f);
    EXPECT_FLOAT_EQ (s.seq[2].amount, 1.5f);
    EXPECT_FALSE (s.seq[0].syncStart);
}

TEST (Settings, SampleOctaveRoundsHalvesAwayFromZero)
{
    RawParams raw;
    // -1.5 must give -2, where floor (x + 0.5) would give -1. The tune adds semitones / 12: octave
    // 0.4 rounds to 0, and 6 semitones make 0.5.
    for (const auto& [octave, tune, expected] : { std::tuple{ 1.5f, 0.0f, 2.0f }, std::tuple{ -1.5f, 0.0f, -2.0f }, std::tuple{ 0.4f, 6.0f, 0.5f }, std::tuple{ 0.0f, -12.0f, -1.0f } })
    {
        raw.set (P::smpOctave, octave);
        raw.set (P::smpTune, tune);
        EXPECT_FLOAT_EQ (raw.read().smpPitch, expected) << octave << " " << tune;
    }
}

TEST (Settings, ChoicesAreRoundedAndClamped)
{
    RawParams raw;
    // Out-of-range choices stop at the ends of their list: 9 becomes the last entry, 6, and -2
    // becomes 0.
    raw.set (P::fmType, 9.0f);
    raw.set (P::fmSampleRoute, -2.0f);
    raw.set (P::smpLoop, 1.6f);
    raw.set (P::smpSeq, 3.0f);
    raw.set (P::osc1Sync, 0.4f);
    raw.set (P::fmFix, 0.6f);
    raw.set (P::smpRoot, 200.0f); // the root key is not clamped
    const auto s = raw.read();
    EXPECT_EQ (s.fmType, 6);
    EXPECT_EQ (s.fmSampleRoute, 0);
    EXPECT_EQ (s.smpLoop, 2);
    EXPECT_EQ (s.smpSeq, 3);
    EXPECT_FALSE (s.osc1Sync);
    EXPECT_TRUE (s.fmFix);
    EXPECT_EQ (s.smpRoot, 200);
}

TEST (Settings, SendsAreScaledAndEnvelopesReadInOrder)
{
    RawParams raw;
    // Sends are divided by ten. Envelope values pass unscaled, with attack, sustain, release and
    // velocity at offsets 0, 2, 3 and 4 from the envelope's first parameter.
    raw.set (P::osc2Left + 1, 8.95f);
    raw.set (P::smpLeft, 6.0f);
    raw.set (P::env3A, 5.0f);
    raw.set (P::env3A + 3, 4.0f);
    raw.set (P::env3A + 4, 4.7f);
    raw.set (P::smpA + 2, 10.0f);
    const auto s = raw.read();
    EXPECT_FLOAT_EQ (s.send[1][1], 0.895f);
    EXPECT_FLOAT_EQ (s.send[3][0], 0.6f);
    EXPECT_EQ (s.env[2].attack, 5.0f);
    EXPECT_EQ (s.env[2].release, 4.0f);
    EXPECT_EQ (s.envVelocity[2], 4.7f);
    EXPECT_EQ (s.env[3].sustain, 10.0f);
    EXPECT_EQ (s.sampleRate, 48000.0);
}

TEST (Settings, NormaliseGainComesFromTheSampleOnlyWhenSwitchedOn)
{
    RawParams raw;
    EXPECT_EQ (raw.read().normGain, 1.0f);
    raw.set (P::smpNormalise, 1.0f);
    EXPECT_EQ (raw.read().normGain, 1.0f); // no sample

    auto sample = VespraTest::makeSample (100);
    sample->normGain = 2.5f;
    // The settings keep the bare pointer, so the sample must outlive their use of it.
    const auto s = raw.read (sample.get(), 0.25f);
    EXPECT_EQ (s.normGain, 2.5f);
    EXPECT_EQ (s.sample, sample.get());
    EXPECT_EQ (s.bend, 0.25f);

    raw.set (P::smpNormalise, 0.0f);
    EXPECT_EQ (raw.read (sample.get()).normGain, 1.0f);
}
