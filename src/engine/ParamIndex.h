#pragma once

namespace Vespra
{
/** Indices into the processor's 138 raw parameter values, for the parameters
    the engine and the clocks read. Families are given by their first member;
    the others follow in order (harm1 + 2 is Harmonic 3). */
namespace ParamIndex
{
    constexpr int osc1Octave = 0;
    constexpr int harm1 = 1; // harm1..harm8
    constexpr int harmEnv1 = 9; // harmEnv1..harmEnv8
    constexpr int osc1Sync = 17;
    constexpr int syncPitch = 18;
    constexpr int envSync = 19;
    constexpr int env1Attack = 20; // attack, decay, sustain, release, velocity
    constexpr int osc1Left = 25; // send to Chorus 1, then to Chorus 2
    constexpr int osc2Octave = 27;
    constexpr int fmDepth = 28;
    constexpr int fmDetune = 29;
    constexpr int fmFreq = 30;
    constexpr int fmType = 31;
    constexpr int fmFix = 32;
    constexpr int fmSweep = 33;
    constexpr int env2Attack = 34;
    constexpr int osc2Left = 39;
    constexpr int noiseCutoff = 41;
    constexpr int res1Pitch = 42; // res1Pitch..res3Pitch
    constexpr int res1Level = 45; // res1Level..res3Level
    constexpr int env3Attack = 48;
    constexpr int osc3Left = 53;
    constexpr int smpLeft = 118;
    constexpr int smpOctave = 120;
    constexpr int smpTune = 121;
    constexpr int smpRoot = 122;
    constexpr int smpKeyTrack = 123;
    constexpr int smpStart = 124;
    constexpr int smpEnd = 125;
    constexpr int smpLoop = 126;
    constexpr int smpReverse = 127;
    constexpr int smpAttack = 128;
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

    /** A sequencer's fourteen parameters, counted from its first step. */
    namespace Sequencer
    {
        constexpr int first = 55; // seq1Step1
        constexpr int stride = 14; // seq2Step1 is first + stride
        constexpr int step1 = 0; // step1..step8
        constexpr int amount = 8;
        constexpr int divide = 9;
        constexpr int syncStart = 10;
        constexpr int glide = 11;
        constexpr int timedLength = 12;
        constexpr int timed = 13;

        constexpr int index (int sequencer, int offset) { return first + stride * sequencer + offset; }
    } // namespace Sequencer

    /** Index of the attack knob of envelope 0..3 (Env 1, 2, 3, sample envelope). */
    constexpr int envelopeAttack (int envelope)
    {
        constexpr int attacks[]{ env1Attack, env2Attack, env3Attack, smpAttack };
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
