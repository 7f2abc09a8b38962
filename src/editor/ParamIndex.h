#pragma once

/** Indices into Vespra::paramDef of the parameters that the panel places one
    by one; families (harmonics, steps, envelopes, choruses) are reached from
    their first member. */
namespace ParamIndex
{
enum : int
{
    osc1Octave = 0,
    harm1 = 1,
    harmEnv1 = 9,
    osc1Sync = 17,
    syncPitch = 18,
    envSync = 19,
    env1A = 20,
    env1Vel = 24,
    osc1Left = 25,
    osc1Right = 26,
    osc2Octave = 27,
    fmDepth = 28,
    fmDetune = 29,
    fmFreq = 30,
    fmType = 31,
    fmFix = 32,
    fmSweep = 33,
    env2A = 34,
    env2Vel = 38,
    osc2Left = 39,
    osc2Right = 40,
    noiseCutoff = 41,
    res1Pitch = 42,
    res1Level = 45,
    env3A = 48,
    env3Vel = 52,
    osc3Left = 53,
    osc3Right = 54,
    seq1Step1 = 55,
    cho1Rate = 97,
    cho2Rate = 103,
    echoLRepeat = 109,
    echoLAmount = 110,
    echoLTime = 111,
    echoRRepeat = 112,
    echoRAmount = 113,
    echoRTime = 114,
    echoWidth = 115,
    echoOn = 116,
    volume = 117,
    smpLeft = 118,
    smpRight = 119,
    smpOctave = 120,
    smpTune = 121,
    smpRoot = 122,
    smpKeyTrack = 123,
    smpStart = 124,
    smpEnd = 125,
    smpLoop = 126,
    smpReverse = 127,
    smpA = 128,
    smpVel = 132,
    smpSeq = 133,
    smpNormalise = 134,
    fmSampleRoute = 135,
    smpKeepLength = 136,
    smpFormants = 137
};

/** Parameters per sequencer: eight steps, then Amount, Per Bar, Sync Start,
    Glide, Length and Clock. */
constexpr int seqStride = 14;
} // namespace ParamIndex
