#include "ParamIndex.h"
#include "Params.h"

#include <gtest/gtest.h>

namespace P = Vespra::ParamIndex;

namespace
{
struct Named
{
    int index;
    const char* id;
};

void PrintTo (const Named& named, std::ostream* os)
{
    *os << named.id << " at " << named.index;
}

struct ParamIndexTest : ::testing::TestWithParam<Named>
{
};
} // namespace

// Every named index reaches the parameter its name says, and so does every
// family member reached from the first one.
TEST_P (ParamIndexTest, NamesTheParameterWithThatId)
{
    EXPECT_STREQ (Vespra::paramDef (GetParam().index).id, GetParam().id);
}

INSTANTIATE_TEST_SUITE_P (
    Names,
    ParamIndexTest,
    ::testing::Values (
        Named{ P::osc1Octave, "osc1Octave" },
        Named{ P::harm1, "harm1" },
        Named{ P::harm1 + 7, "harm8" },
        Named{ P::harmEnv1, "harmEnv1" },
        Named{ P::harmEnv1 + 7, "harmEnv8" },
        Named{ P::osc1Sync, "osc1Sync" },
        Named{ P::syncPitch, "syncPitch" },
        Named{ P::envSync, "envSync" },
        Named{ P::env1A, "env1A" },
        Named{ P::env1Vel, "env1Vel" },
        Named{ P::osc1Left, "osc1Left" },
        Named{ P::osc1Right, "osc1Right" },
        Named{ P::osc2Octave, "osc2Octave" },
        Named{ P::fmDepth, "fmDepth" },
        Named{ P::fmDetune, "fmDetune" },
        Named{ P::fmFreq, "fmFreq" },
        Named{ P::fmType, "fmType" },
        Named{ P::fmFix, "fmFix" },
        Named{ P::fmSweep, "fmSweep" },
        Named{ P::env2A, "env2A" },
        Named{ P::env2Vel, "env2Vel" },
        Named{ P::osc2Left, "osc2Left" },
        Named{ P::osc2Right, "osc2Right" },
        Named{ P::noiseCutoff, "noiseCutoff" },
        Named{ P::res1Pitch, "res1Pitch" },
        Named{ P::res1Pitch + 2, "res3Pitch" },
        Named{ P::res1Level, "res1Level" },
        Named{ P::res1Level + 2, "res3Level" },
        Named{ P::env3A, "env3A" },
        Named{ P::env3Vel, "env3Vel" },
        Named{ P::osc3Left, "osc3Left" },
        Named{ P::osc3Right, "osc3Right" },
        Named{ P::seq1Step1, "seq1Step1" },
        Named{ P::cho1Rate, "cho1Rate" },
        Named{ P::cho2Rate, "cho2Rate" },
        Named{ P::echoLRepeat, "echoLRepeat" },
        Named{ P::echoLAmount, "echoLAmount" },
        Named{ P::echoLTime, "echoLTime" },
        Named{ P::echoRRepeat, "echoRRepeat" },
        Named{ P::echoRAmount, "echoRAmount" },
        Named{ P::echoRTime, "echoRTime" },
        Named{ P::echoWidth, "echoWidth" },
        Named{ P::echoOn, "echoOn" },
        Named{ P::volume, "volume" },
        Named{ P::smpLeft, "smpLeft" },
        Named{ P::smpRight, "smpRight" },
        Named{ P::smpOctave, "smpOctave" },
        Named{ P::smpTune, "smpTune" },
        Named{ P::smpRoot, "smpRoot" },
        Named{ P::smpKeyTrack, "smpKeyTrack" },
        Named{ P::smpStart, "smpStart" },
        Named{ P::smpEnd, "smpEnd" },
        Named{ P::smpLoop, "smpLoop" },
        Named{ P::smpReverse, "smpReverse" },
        Named{ P::smpA, "smpA" },
        Named{ P::smpVel, "smpVel" },
        Named{ P::smpSeq, "smpSeq" },
        Named{ P::smpNormalise, "smpNormalise" },
        Named{ P::fmSampleRoute, "fmSampleRoute" },
        Named{ P::smpKeepLength, "smpKeepLength" },
        Named{ P::smpFormants, "smpFormants" }));

// The offsets within an envelope, a chorus and a sequencer, and the lookups
// by envelope and by source.
INSTANTIATE_TEST_SUITE_P (
    Offsets,
    ParamIndexTest,
    ::testing::Values (
        Named{ P::envelopeAttack (0), "env1A" },
        Named{ P::envelopeAttack (1) + P::Envelope::attack, "env2A" },
        Named{ P::envelopeAttack (2), "env3A" },
        Named{ P::envelopeAttack (3), "smpA" },
        Named{ P::env2A + P::Envelope::decay, "env2D" },
        Named{ P::env2A + P::Envelope::sustain, "env2S" },
        Named{ P::env2A + P::Envelope::release, "env2R" },
        Named{ P::env2A + P::Envelope::velocity, "env2Vel" },
        Named{ P::cho2Rate + P::Chorus::rate, "cho2Rate" },
        Named{ P::cho2Rate + P::Chorus::sweep, "cho2Sweep" },
        Named{ P::cho2Rate + P::Chorus::tone, "cho2Tone" },
        Named{ P::cho2Rate + P::Chorus::feedback, "cho2Feedback" },
        Named{ P::cho2Rate + P::Chorus::type, "cho2Type" },
        Named{ P::cho2Rate + P::Chorus::mix, "cho2Mix" },
        Named{ P::sendLeft (0), "osc1Left" },
        Named{ P::sendLeft (1), "osc2Left" },
        Named{ P::sendLeft (2), "osc3Left" },
        Named{ P::sendLeft (3), "smpLeft" },
        Named{ P::Sequencer::index (0, P::Sequencer::step1), "seq1Step1" },
        Named{ P::Sequencer::index (1, P::Sequencer::step1 + 7), "seq2Step8" },
        Named{ P::Sequencer::index (2, P::Sequencer::amount), "seq3Amount" },
        Named{ P::Sequencer::index (2, P::Sequencer::divide), "seq3Divide" },
        Named{ P::Sequencer::index (2, P::Sequencer::syncStart), "seq3Sync" },
        Named{ P::Sequencer::index (2, P::Sequencer::glide), "seq3Glide" },
        Named{ P::Sequencer::index (2, P::Sequencer::timedLength), "seq3TimeLen" },
        Named{ P::Sequencer::index (2, P::Sequencer::timed), "seq3Timed" }));
