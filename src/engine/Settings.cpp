/*
 * Turns the raw parameter values into the numbers the engine works with. Settings::update wraps
 * the table of atomics in a ParamReader and hands it to one function per group of controls, each
 * filling its own fields, so their order does not matter. Many values pass through unchanged; the
 * rest are rounded, clamped or scaled. Every value is loaded separately, so a change made
 * meanwhile can show in some fields and not yet in others.
 */
#include "Settings.h"

#include "../ParamIndex.h"
#include "Pitch.h"
#include "sampler/SampleData.h"

#include <algorithm>
#include <cmath>

namespace Vespra
{
namespace
{
    namespace P = ParamIndex;

    /** Reads raw parameter values and converts them as choices and switches. */
    struct ParamReader
    {
        // One pointer per parameter, indexed by ParamIndex. Nothing checks the bounds or for null,
        // so every index read here needs an entry.
        const std::atomic<float>* const* params;

        float value (int index) const noexcept { return params[index]->load(); }

        int choice (int index, int lastChoice) const noexcept
        {
            // Rounds before clamping: with lastChoice 3, a value of 1.6 gives 2 and 3.7 gives 3.
            return std::clamp ((int) std::lround (value (index)), 0, lastChoice);
        }

        bool isOn (int index) const noexcept { return std::lround (value (index)) > 0; }

        EnvelopeSettings envelope (int attackIndex) const noexcept
        {
            namespace E = P::Envelope;
            // Filled by position, so this order must match the fields of EnvelopeSettings.
            return { value (attackIndex + E::attack), value (attackIndex + E::decay), value (attackIndex + E::sustain), value (attackIndex + E::release) };
        }

        SequencerSettings sequencer (int s) const noexcept
        {
            using namespace P::Sequencer;
            SequencerSettings seq;
            for (int k = 0; k < 8; ++k)
                seq.steps[k] = Pitch::toSemitones (value (index (s, step1 + k)));
            seq.amount = value (index (s, amount));
            seq.syncStart = isOn (index (s, syncStart));
            seq.timed = isOn (index (s, timed));
            // The knob is a pitch: 5 gives 440 Hz, and 6 gives 880 Hz.
            seq.glideHz = Pitch::toHz (value (index (s, glide)));
            // The knob counts tenths of a second, so 25 becomes 2.5.
            seq.timedLength = value (index (s, timedLength)) * 0.1f;
            return seq;
        }
    };

    void readHarmonics (Settings& s, const ParamReader& read) noexcept
    {
        s.osc1Octave = read.value (P::osc1Octave);
        for (int k = 0; k < 8; ++k)
        {
            s.harm[k] = read.value (P::harm1 + k);
            s.harmEnv[k] = read.value (P::harmEnv1 + k);
        }
        s.osc1Sync = read.isOn (P::osc1Sync);
        s.syncPitch = read.value (P::syncPitch);
        s.envSync = read.value (P::envSync);
    }

    void readFm (Settings& s, const ParamReader& read) noexcept
    {
        s.osc2Octave = read.value (P::osc2Octave);
        s.fmDepth = read.value (P::fmDepth);
        s.fmDetune = read.value (P::fmDetune);
        s.fmFreq = read.value (P::fmFreq);
        s.fmSweep = read.value (P::fmSweep);
        s.fmType = read.choice (P::fmType, 6);
        s.fmFix = read.isOn (P::fmFix);
        s.fmSampleRoute = read.choice (P::fmSampleRoute, 3);
    }

    void readNoiseTones (Settings& s, const ParamReader& read) noexcept
    {
        s.noiseCutoff = read.value (P::noiseCutoff);
        for (int k = 0; k < 3; ++k)
        {
            s.resPitch[k] = read.value (P::res1Pitch + k);
            s.resLevel[k] = read.value (P::res1Level + k);
        }
    }

    void readEnvelopesAndSends (Settings& s, const ParamReader& read) noexcept
    {
        for (int e = 0; e < numSources; ++e)
        {
            // The envelopes' knobs are not evenly spaced in the table (20, 34, 48, 128), so each
            // start is looked up.
            s.env[e] = read.envelope (P::envelopeAttack (e));
            s.envVelocity[e] = read.value (P::envelopeAttack (e) + P::Envelope::velocity);
        }
        for (int source = 0; source < numSources; ++source)
            for (int bus = 0; bus < 2; ++bus)
                s.send[source][bus] = read.value (P::sendLeft (source) + bus) / 10.0f;
    }

    void readSampler (Settings& s, const ParamReader& read, const SampleData* currentSample) noexcept
    {
        // Only the pointer is kept, so the sample must outlive its use through these settings.
        s.sample = currentSample;
        // The octave snaps to a whole number while the tuning, in semitones, stays continuous: 1.2
        // and 6 give 1.5 octaves.
        s.smpPitch = std::round (read.value (P::smpOctave)) + read.value (P::smpTune) / 12.0f;
        s.smpRoot = (int) std::lround (read.value (P::smpRoot));
        s.smpLoop = read.choice (P::smpLoop, 2);
        s.smpSeq = read.choice (P::smpSeq, 3);
        s.smpKeyTrack = read.isOn (P::smpKeyTrack);
        s.smpReverse = read.isOn (P::smpReverse);
        s.smpKeepLength = read.isOn (P::smpKeepLength);
        s.smpFormants = read.isOn (P::smpFormants);
        s.smpStart = read.value (P::smpStart);
        s.smpEnd = read.value (P::smpEnd);
        // The null test comes first because the gain is read through the pointer.
        s.normGain = (currentSample != nullptr && read.isOn (P::smpNormalise)) ? currentSample->normGain : 1.0f;
    }
} // namespace

void Settings::update (const std::atomic<float>* const* params, double newSampleRate, float pitchBend, const SampleData* currentSample) noexcept
{
    const ParamReader read{ params };

    sampleRate = newSampleRate;
    bend = pitchBend;

    readHarmonics (*this, read);
    readFm (*this, read);
    readNoiseTones (*this, read);
    readEnvelopesAndSends (*this, read);
    for (int s = 0; s < 3; ++s)
        seq[s] = read.sequencer (s);
    readSampler (*this, read, currentSample);
}
} // namespace Vespra
