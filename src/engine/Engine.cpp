#include "Engine.h"

#include <algorithm>

namespace Vespra
{
void Engine::prepare (double sampleRate)
{
    for (int i = 0; i < numVoices; ++i)
        voices[i].prepare (sampleRate, i, numVoices);
    std::fill (std::begin (steps), std::end (steps), 0);
    levels.fill (0.0f);
}

int Engine::chooseVoice (int note) const noexcept
{
    for (int i = numVoices - 1; i >= 0; --i)
        if (voices[i].active && voices[i].note == note)
            return i;

    for (int i = 0; i < numVoices; ++i)
        if (!voices[i].active)
            return i;

    // All sounding: steal the oldest, preferring voices whose key is up. Ages
    // compare as unsigned; on a tie the lower index wins.
    const auto oldest = [this] (bool releasedOnly)
    {
        int found = -1;
        for (int i = 0; i < numVoices; ++i)
            if ((!releasedOnly || !voices[i].gate) && (found < 0 || voices[i].age < voices[found].age))
                found = i;
        return found;
    };
    const int released = oldest (true);
    return released >= 0 ? released : oldest (false);
}

void Engine::noteOn (int note, int midiVelocity, const Settings& settings) noexcept
{
    auto& voice = voices[chooseVoice (note)];
    const float velocity = std::min (10.0f, (float) midiVelocity / 127.0f * 10.0f);
    ++noteCounter;
    voice.start (note, velocity, noteCounter, settings, steps);
}

void Engine::noteOff (int note) noexcept
{
    for (auto& voice : voices)
        if (voice.active && voice.gate && voice.note == note)
            voice.release();
}

void Engine::allNotesOff() noexcept
{
    for (auto& voice : voices)
        if (voice.active)
            voice.release();
}

void Engine::silence() noexcept
{
    for (auto& voice : voices)
        voice.stop();
}

void Engine::clockPulse (int seq, const Settings& settings) noexcept
{
    steps[seq] = (steps[seq] + 1) % stepsPerSequence;

    const auto& sequencer = settings.seq[seq];
    for (auto& voice : voices)
    {
        if (!voice.active)
            continue;
        // A timed sequence stops for a voice once its length has passed.
        if (sequencer.timed && voice.time > (double) sequencer.timedLength)
            continue;
        voice.seqStep[seq] = sequencer.syncStart ? (voice.seqStep[seq] + 1) % stepsPerSequence
                                                 : steps[seq];
    }
}

void Engine::render (float* busL, float* busR, int n, const Settings& settings) noexcept
{
    static_assert (numVoices <= NoiseTones::maxTogether && numVoices <= FmOsc::maxTogether);
    Voice* sounding[numVoices];
    int count = 0;
    for (auto& voice : voices)
        if (voice.active)
            sounding[count++] = &voice;
    if (count == 0)
        return;

    // The voices' serial chains (phases, filters) step side by side as the
    // lanes of vectors; the rest runs voice by voice.
    FmOsc* fm[numVoices];
    NoiseTones* noiseTones[numVoices];
    float* noiseToneOuts[numVoices];
    for (int k = 0; k < count; ++k)
    {
        sounding[k]->beginSlice (n, settings);
        fm[k] = &sounding[k]->osc2;
        noiseTones[k] = &sounding[k]->osc3;
    }
    FmOsc::advanceTogether (fm, count, n);
    for (int k = 0; k < count; ++k)
        noiseToneOuts[k] = sounding[k]->renderSources (n, settings);
    NoiseTones::processTogether (noiseTones, noiseToneOuts, count, n);

    // In voice order, so that the buses add up as one voice after another.
    for (int k = 0; k < count; ++k)
        sounding[k]->finishSlice (busL, busR, n, settings, levels);
}

int Engine::numActiveVoices() const noexcept
{
    return (int) std::count_if (std::begin (voices), std::end (voices), [] (const Voice& v)
                                { return v.active; });
}
} // namespace Vespra
