#include "Settings.h"

#include "../SampleFiles.h"
#include "ParamIndex.h"
#include "Pitch.h"

#include <algorithm>
#include <cmath>

namespace Vespra
{
namespace
{
    /** Reads raw parameter values and converts them as choices and switches. */
    struct ParamReader
    {
        const std::atomic<float>* const* params;

        float value (int index) const noexcept { return params[index]->load(); }

        int choice (int index, int lastChoice) const noexcept
        {
            return std::clamp ((int) std::lround (value (index)), 0, lastChoice);
        }

        bool isOn (int index) const noexcept { return std::lround (value (index)) > 0; }

        EnvelopeSettings envelope (int attackIndex) const noexcept
        {
            namespace E = ParamIndex::Envelope;
            return { value (attackIndex + E::attack), value (attackIndex + E::decay), value (attackIndex + E::sustain), value (attackIndex + E::release) };
        }

        SequencerSettings sequencer (int s) const noexcept
        {
            using namespace ParamIndex::Sequencer;
            SequencerSettings seq;
            for (int k = 0; k < 8; ++k)
                seq.steps[k] = Pitch::toSemitones (value (index (s, step1 + k)));
            seq.amount = value (index (s, amount));
            seq.syncStart = isOn (index (s, syncStart));
            seq.timed = isOn (index (s, timed));
            seq.glideHz = Pitch::toHz (value (index (s, glide)));
            seq.timedLength = value (index (s, timedLength)) * 0.1f;
            return seq;
        }
    };
} // namespace

void Settings::update (const std::atomic<float>* const* params, double newSampleRate, float pitchBend, const SampleData* currentSample) noexcept
{
    namespace P = ParamIndex;
    const ParamReader read{ params };

    sampleRate = newSampleRate;
    bend = pitchBend;

    osc1Octave = read.value (P::osc1Octave);
    for (int k = 0; k < 8; ++k)
    {
        harm[k] = read.value (P::harm1 + k);
        harmEnv[k] = read.value (P::harmEnv1 + k);
    }
    osc1Sync = read.isOn (P::osc1Sync);
    syncPitch = read.value (P::syncPitch);
    envSync = read.value (P::envSync);

    osc2Octave = read.value (P::osc2Octave);
    fmDepth = read.value (P::fmDepth);
    fmDetune = read.value (P::fmDetune);
    fmFreq = read.value (P::fmFreq);
    fmSweep = read.value (P::fmSweep);
    fmType = read.choice (P::fmType, 6);
    fmFix = read.isOn (P::fmFix);
    fmSampleRoute = read.choice (P::fmSampleRoute, 3);

    noiseCutoff = read.value (P::noiseCutoff);
    for (int k = 0; k < 3; ++k)
    {
        resPitch[k] = read.value (P::res1Pitch + k);
        resLevel[k] = read.value (P::res1Level + k);
    }

    for (int e = 0; e < 4; ++e)
    {
        env[e] = read.envelope (P::envelopeAttack (e));
        envVelocity[e] = read.value (P::envelopeAttack (e) + P::Envelope::velocity);
    }
    for (int source = 0; source < 4; ++source)
        for (int bus = 0; bus < 2; ++bus)
            send[source][bus] = read.value (P::sendLeft (source) + bus) / 10.0f;

    for (int s = 0; s < 3; ++s)
        seq[s] = read.sequencer (s);

    sample = currentSample;
    smpPitch = std::round (read.value (P::smpOctave)) + read.value (P::smpTune) / 12.0f;
    smpRoot = (int) std::lround (read.value (P::smpRoot));
    smpLoop = read.choice (P::smpLoop, 2);
    smpSeq = read.choice (P::smpSeq, 3);
    smpKeyTrack = read.isOn (P::smpKeyTrack);
    smpReverse = read.isOn (P::smpReverse);
    smpKeepLength = read.isOn (P::smpKeepLength);
    smpFormants = read.isOn (P::smpFormants);
    smpStart = read.value (P::smpStart);
    smpEnd = read.value (P::smpEnd);
    normGain = (sample != nullptr && read.isOn (P::smpNormalise)) ? sample->normGain : 1.0f;
}
} // namespace Vespra
