/*
 * Builds the test scores, one pair of note-on and note-off at a time, and plays them through a
 * processor that lives for a single render. The rate, block size and tempo come from the class
 * constants, so the beat length of the phrase and the transport's tempo stay in step.
 */
#include "PatchRenderer.h"

#include "../render/OfflineRender.h"
#include "PluginProcessor.h"

namespace VespraTrims
{
namespace
{
    constexpr int middleC = 60;

    void addNote (VespraRender::Score& score, int note, int velocity, double start, double duration)
    {
        score.events.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity), start);
        score.events.addEvent (juce::MidiMessage::noteOff (1, note), start + duration);
        score.endSeconds = juce::jmax (score.endSeconds, start + duration);
    }
} // namespace

VespraRender::Score measuringPhrase()
{
    VespraRender::Score score;
    constexpr double beat = 60.0 / PatchRenderer::tempo;
    const int melody[] = { middleC, middleC + 4, middleC + 7 };
    // A beat is 0.5 s: the notes start at 0, 0.5 and 1 s and last 0.45 s each, which leaves a
    // short gap before the next. The held note then runs from 1.5 to 4.5 s.
    for (int i = 0; i < 3; ++i)
        addNote (score, melody[i], 100, i * beat, 0.9 * beat);
    addNote (score, middleC, 100, 3 * beat, 6 * beat);
    return score;
}

VespraRender::Score heldMiddleC (double holdSeconds)
{
    VespraRender::Score score;
    addNote (score, middleC, 127, 0.0, holdSeconds);
    return score;
}

PatchRenderer::PatchRenderer (std::vector<Vespra::Patch> bankToRender)
    : bank (std::move (bankToRender))
{
}

juce::AudioBuffer<float> PatchRenderer::render (int index, float trim, const VespraRender::Score& score, double tailSeconds) const
{
    VespraProcessor processor;
    processor.setPatches (bank);
    processor.setCurrentProgram (index);
    processor.setTrim (trim);
    // renderScore prepares the processor, which drops the program change's
    // fade request: the render starts on the patch without a fade.
    return VespraRender::renderScore (processor, score, sampleRate, blockSize, tailSeconds, tempo).audio;
}
} // namespace VespraTrims
