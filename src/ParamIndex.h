#pragma once

#include "ParamTable.h"

#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

namespace Vespra
{
/** Indices into paramDef for the parameters that the engine, the output
    chain and the panel reach one by one, found in the table by id at compile
    time. Families are reached from their first member, the others following
    in order (harm1 + 2 is harm3); the checks at the end hold the table to
    that shape. */
namespace ParamIndex
{
    /** Index of the parameter with this id, or -1 if no parameter has it. */
    constexpr int find (std::string_view id)
    {
        for (int i = 0; i < numParams; ++i)
            if (id == paramDef (i).id)
                return i;
        return -1;
    }

    /** Index of the parameter with this id. Where a constant is needed an
        unknown id does not compile; elsewhere it throws. */
    constexpr int of (std::string_view id)
    {
        const int index = find (id);
        return index >= 0 ? index : throw std::invalid_argument ("no parameter with this id");
    }

    // Osc 1: harmonics
    constexpr int osc1Octave = of ("osc1Octave");
    constexpr int harm1 = of ("harm1"); // harm1..harm8
    constexpr int harmEnv1 = of ("harmEnv1"); // harmEnv1..harmEnv8
    constexpr int osc1Sync = of ("osc1Sync");
    constexpr int syncPitch = of ("syncPitch");
    constexpr int envSync = of ("envSync");
    constexpr int env1A = of ("env1A"); // then env1D, env1S, env1R, env1Vel
    constexpr int env1Vel = of ("env1Vel");
    constexpr int osc1Left = of ("osc1Left"); // send to Chorus 1
    constexpr int osc1Right = of ("osc1Right"); // send to Chorus 2

    // Osc 2: FM
    constexpr int osc2Octave = of ("osc2Octave");
    constexpr int fmDepth = of ("fmDepth");
    constexpr int fmDetune = of ("fmDetune");
    constexpr int fmFreq = of ("fmFreq");
    constexpr int fmType = of ("fmType");
    constexpr int fmFix = of ("fmFix");
    constexpr int fmSweep = of ("fmSweep");
    constexpr int env2A = of ("env2A");
    constexpr int env2Vel = of ("env2Vel");
    constexpr int osc2Left = of ("osc2Left");
    constexpr int osc2Right = of ("osc2Right");

    // Osc 3: noise tones
    constexpr int noiseCutoff = of ("noiseCutoff");
    constexpr int res1Pitch = of ("res1Pitch"); // res1Pitch..res3Pitch
    constexpr int res1Level = of ("res1Level"); // res1Level..res3Level
    constexpr int env3A = of ("env3A");
    constexpr int env3Vel = of ("env3Vel");
    constexpr int osc3Left = of ("osc3Left");
    constexpr int osc3Right = of ("osc3Right");

    // The three sequencers, then the choruses, the echo and the volume.
    constexpr int seq1Step1 = of ("seq1Step1");
    constexpr int cho1Rate = of ("cho1Rate");
    constexpr int cho2Rate = of ("cho2Rate");
    constexpr int echoLRepeat = of ("echoLRepeat");
    constexpr int echoLAmount = of ("echoLAmount");
    constexpr int echoLTime = of ("echoLTime");
    constexpr int echoRRepeat = of ("echoRRepeat");
    constexpr int echoRAmount = of ("echoRAmount");
    constexpr int echoRTime = of ("echoRTime");
    constexpr int echoWidth = of ("echoWidth");
    constexpr int echoOn = of ("echoOn");
    constexpr int volume = of ("volume");

    // The sampler, kept across patch changes.
    constexpr int smpLeft = of ("smpLeft");
    constexpr int smpRight = of ("smpRight");
    constexpr int smpOctave = of ("smpOctave");
    constexpr int smpTune = of ("smpTune");
    constexpr int smpRoot = of ("smpRoot");
    constexpr int smpKeyTrack = of ("smpKeyTrack");
    constexpr int smpStart = of ("smpStart");
    constexpr int smpEnd = of ("smpEnd");
    constexpr int smpLoop = of ("smpLoop");
    constexpr int smpReverse = of ("smpReverse");
    constexpr int smpA = of ("smpA");
    constexpr int smpVel = of ("smpVel");
    constexpr int smpSeq = of ("smpSeq");
    constexpr int smpNormalise = of ("smpNormalise");
    constexpr int fmSampleRoute = of ("fmSampleRoute");
    constexpr int smpKeepLength = of ("smpKeepLength");
    constexpr int smpFormants = of ("smpFormants");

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

    /** The shape of the table that the offsets above rely on. */
    namespace Shape
    {
        // True when the id at `index` is the parts written one after another.
        constexpr bool spells (int index, std::initializer_list<std::string_view> parts)
        {
            std::string_view id = paramDef (index).id;
            for (auto part : parts)
            {
                if (id.substr (0, part.size()) != part)
                    return false;
                id.remove_prefix (part.size());
            }
            return id.empty();
        }

        constexpr std::string_view digit (int n) { return std::string_view ("0123456789").substr ((std::size_t) n, 1); }

        // `count` members numbered from 1 in order from `first`: "res1Pitch".."res3Pitch".
        constexpr bool numbered (int first, int count, std::string_view kind, std::string_view tail = "")
        {
            for (int k = 0; k < count; ++k)
                if (!spells (first + k, { kind, digit (k + 1), tail }))
                    return false;
            return true;
        }

        struct Family
        {
            int first;
            std::string_view kind, number;
        };

        struct Member
        {
            int offset;
            std::string_view name;
        };

        // True when every family holds every member at its offset: "env2" "D" at env2A + decay.
        template <std::size_t numFamilies, std::size_t numMembers>
        constexpr bool laidOut (const Family (&families)[numFamilies], const Member (&members)[numMembers])
        {
            for (const auto& family : families)
                for (const auto& member : members)
                    if (!spells (family.first + member.offset, { family.kind, family.number, member.name }))
                        return false;
            return true;
        }

        constexpr Family envelopes[]{ { envelopeAttack (0), "env", "1" }, { envelopeAttack (1), "env", "2" }, { envelopeAttack (2), "env", "3" }, { envelopeAttack (3), "smp", "" } };
        constexpr Member envelopeKnobs[]{ { Envelope::attack, "A" }, { Envelope::decay, "D" }, { Envelope::sustain, "S" }, { Envelope::release, "R" }, { Envelope::velocity, "Vel" } };

        constexpr Family sources[]{ { sendLeft (0), "osc", "1" }, { sendLeft (1), "osc", "2" }, { sendLeft (2), "osc", "3" }, { sendLeft (3), "smp", "" } };
        constexpr Member sends[]{ { 0, "Left" }, { 1, "Right" } };

        constexpr Family choruses[]{ { cho1Rate, "cho", "1" }, { cho2Rate, "cho", "2" } };
        constexpr Member chorusKnobs[]{ { Chorus::rate, "Rate" }, { Chorus::sweep, "Sweep" }, { Chorus::tone, "Tone" }, { Chorus::feedback, "Feedback" }, { Chorus::type, "Type" }, { Chorus::mix, "Mix" } };

        constexpr Family sequencers[]{ { Sequencer::index (0, 0), "seq", "1" }, { Sequencer::index (1, 0), "seq", "2" }, { Sequencer::index (2, 0), "seq", "3" } };
        // clang-format off
        constexpr Member sequencerParts[]{
            { Sequencer::step1, "Step1" }, { Sequencer::step1 + 1, "Step2" }, { Sequencer::step1 + 2, "Step3" }, { Sequencer::step1 + 3, "Step4" },
            { Sequencer::step1 + 4, "Step5" }, { Sequencer::step1 + 5, "Step6" }, { Sequencer::step1 + 6, "Step7" }, { Sequencer::step1 + 7, "Step8" },
            { Sequencer::amount, "Amount" }, { Sequencer::divide, "Divide" }, { Sequencer::syncStart, "Sync" },
            { Sequencer::glide, "Glide" }, { Sequencer::timedLength, "TimeLen" }, { Sequencer::timed, "Timed" }
        };
        // clang-format on
    } // namespace Shape

    static_assert (osc1Octave == 0 && volume == numPatchParams - 1, "the patch parameters hold the bank's columns from first to last");
    static_assert (smpLeft == numPatchParams && smpFormants == numParams - 1, "the sampler's parameters follow the patch's");
    static_assert (Shape::numbered (harm1, 8, "harm") && Shape::numbered (harmEnv1, 8, "harmEnv"), "the eight harmonics and their envelope amounts follow in order");
    static_assert (Shape::numbered (res1Pitch, 3, "res", "Pitch") && Shape::numbered (res1Level, 3, "res", "Level"), "the three tones and their levels follow in order");
    static_assert (Shape::laidOut (Shape::envelopes, Shape::envelopeKnobs), "each envelope is attack, decay, sustain, release, velocity");
    static_assert (Shape::laidOut (Shape::sources, Shape::sends), "each Chorus 1 send is followed by its Chorus 2 send");
    static_assert (Shape::laidOut (Shape::choruses, Shape::chorusKnobs), "each chorus is rate, sweep, tone, feedback, type, mix");
    static_assert (Shape::laidOut (Shape::sequencers, Shape::sequencerParts), "each sequencer's parameters sit one stride after the last one's");
    static_assert (Sequencer::stride == Sequencer::timed + 1, "a sequencer has fourteen parameters");
} // namespace ParamIndex
} // namespace Vespra
