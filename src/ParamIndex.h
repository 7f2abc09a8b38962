#pragma once

namespace Vespra
{
/** Indices into paramDef for the parameters that the engine, the output
    chain and the panel reach one by one. Each is named after its parameter's
    id; families are reached from their first member, the others following
    in order (harm1 + 2 is harm3). */
namespace ParamIndex
{
    // Osc 1: harmonics
    constexpr int osc1Octave = 0;
    constexpr int harm1 = 1; // harm1..harm8
    constexpr int harmEnv1 = 9; // harmEnv1..harmEnv8
    constexpr int osc1Sync = 17;
    constexpr int syncPitch = 18;
    constexpr int envSync = 19;
    constexpr int env1A = 20; // then env1D, env1S, env1R, env1Vel
    constexpr int env1Vel = 24;
    constexpr int osc1Left = 25; // send to Chorus 1
    constexpr int osc1Right = 26; // send to Chorus 2

    // Osc 2: FM
    constexpr int osc2Octave = 27;
    constexpr int fmDepth = 28;
    constexpr int fmDetune = 29;
    constexpr int fmFreq = 30;
    constexpr int fmType = 31;
    constexpr int fmFix = 32;
    constexpr int fmSweep = 33;
    constexpr int env2A = 34;
    constexpr int env2Vel = 38;
    constexpr int osc2Left = 39;
    constexpr int osc2Right = 40;

    // Osc 3: noise tones
    constexpr int noiseCutoff = 41;
    constexpr int res1Pitch = 42; // res1Pitch..res3Pitch
    constexpr int res1Level = 45; // res1Level..res3Level
    constexpr int env3A = 48;
    constexpr int env3Vel = 52;
    constexpr int osc3Left = 53;
    constexpr int osc3Right = 54;

    // The three sequencers, then the choruses, the echo and the volume.
    constexpr int seq1Step1 = 55;
    constexpr int cho1Rate = 97;
    constexpr int cho2Rate = 103;
    constexpr int echoLRepeat = 109;
    constexpr int echoLAmount = 110;
    constexpr int echoLTime = 111;
    constexpr int echoRRepeat = 112;
    constexpr int echoRAmount = 113;
    constexpr int echoRTime = 114;
    constexpr int echoWidth = 115;
    constexpr int echoOn = 116;
    constexpr int volume = 117;

    // The sampler, kept across patch changes.
    constexpr int smpLeft = 118;
    constexpr int smpRight = 119;
    constexpr int smpOctave = 120;
    constexpr int smpTune = 121;
    constexpr int smpRoot = 122;
    constexpr int smpKeyTrack = 123;
    constexpr int smpStart = 124;
    constexpr int smpEnd = 125;
    constexpr int smpLoop = 126;
    constexpr int smpReverse = 127;
    constexpr int smpA = 128;
    constexpr int smpVel = 132;
    constexpr int smpSeq = 133;
    constexpr int smpNormalise = 134;
    constexpr int fmSampleRoute = 135;
    constexpr int smpKeepLength = 136;
    constexpr int smpFormants = 137;

    /** An envelope's five knobs, counted from its attack. */
    namespace Envelope
    {
        constexpr int attack = 0, decay = 1, sustain = 2, release = 3, velocity = 4;
    }

    /** A chorus's six knobs, counted from its rate. */
    namespace Chorus
    {
        constexpr int rate = 0, sweep = 1, tone = 2, feedback = 3, type = 4, mix = 5;
    }

    /** A sequencer's fourteen parameters, counted from its first step. */
    namespace Sequencer
    {
        constexpr int stride = 14; // seq2Step1 is seq1Step1 + stride
        constexpr int step1 = 0; // step1..step8
        constexpr int amount = 8;
        constexpr int divide = 9;
        constexpr int syncStart = 10;
        constexpr int glide = 11;
        constexpr int timedLength = 12;
        constexpr int timed = 13;

        /** Index of parameter `offset` of sequencer 0..2. */
        constexpr int index (int sequencer, int offset) { return seq1Step1 + stride * sequencer + offset; }
    } // namespace Sequencer

    /** Index of the attack knob of envelope 0..3 (Env 1, 2, 3, sample envelope). */
    constexpr int envelopeAttack (int envelope)
    {
        constexpr int attacks[]{ env1A, env2A, env3A, smpA };
        return attacks[envelope];
    }

    /** Index of the Chorus 1 send of source 0..3 (Osc 1, 2, 3, sampler); the
        Chorus 2 send follows it. */
    constexpr int sendLeft (int source)
    {
        constexpr int sends[]{ osc1Left, osc2Left, osc3Left, smpLeft };
        return sends[source];
    }
} // namespace ParamIndex
} // namespace Vespra
