// The panel's 33 ms tick: animation time and twinkles, section meters and
// step highlights, the program list, finished recordings, the Record button,
// the sample view and the notice count-down. Repaints only what changed.

#include "editor/VespraContent.h"

#include "PluginProcessor.h"
#include "editor/RecordingFinish.h"

namespace
{
constexpr double secondsPerTick = 1.0 / 30.0;
constexpr float meterThreshold = 0.03f; // smaller meter moves are not redrawn
constexpr float meterGain = 3.0f;
} // namespace

void VespraContent::timerCallback()
{
    advanceTwinkles();
    followMeters();
    followVoices();
    collectSky();
    cacheControlsWhileSettled();
    followProgram();
    if (processor.recorder.state.load() == Vespra::Recorder::Done)
        finishRecording();
    followRecorder();
    if (sampleView != nullptr)
        sampleView->refresh();
    countDownNotice();
}

void VespraContent::advanceTwinkles()
{
    time += secondsPerTick;
    for (const auto& twinkle : twinkles)
    {
        const auto area = twinkleArea (twinkle);
        if (!area.isEmpty())
            repaint (area);
    }
}

void VespraContent::followMeters()
{
    const bool sounding = processor.activeVoices.load() >= 1;
    for (auto& section : sections)
    {
        if (section.levelIndex >= 0)
        {
            const float l = juce::jmin (meterGain * processor.sourceLevels[(size_t) section.levelIndex].load(), 1.0f);
            if (std::abs (l - section.level) > meterThreshold)
            {
                section.level = l;
                repaint (meterArea (section));
            }
        }

        if (section.stepIndex >= 0)
        {
            const int s = sounding ? processor.shownSteps[(size_t) section.stepIndex].load() : -1;
            if (s != section.step)
            {
                section.step = s;
                repaint (section.area);
            }
        }
    }
}

void VespraContent::followVoices()
{
    const int voices = processor.activeVoices.load();
    if (voices != voicesShown)
    {
        voicesShown = voices;
        if (showLabels)
            repaint (voicesArea());
    }
}

void VespraContent::collectSky()
{
    if (auto sky = skyBuilder.collect())
    {
        if (std::abs (sky->scale - renderScale) <= skyScaleTolerance)
        {
            background = sky->image;
            backgroundScale = sky->scale;
        }
        repaint(); // with the new sky, or to start one for the scale wanted now
    }
}

void VespraContent::cacheControlsWhileSettled()
{
    // Meter glows and step lights repaint large parts of the panel many times
    // a second; sliders drawn from cached pictures cost a copy there instead
    // of their gradients. Each step of a resize would redraw every picture,
    // so the sliders are cached only while the size has settled.
    const bool settled = !background.isNull() && std::abs (backgroundScale - renderScale) <= skyScaleTolerance;
    if (settled == controlsCached)
        return;
    controlsCached = settled;
    for (auto& slider : sliders)
        slider->setBufferedToImage (settled);
}

void VespraContent::followProgram()
{
    const int current = processor.getCurrentProgram();
    if (patchBox.getSelectedId() == current + 1)
    {
        const auto shown = patchBox.getText().fromFirstOccurrenceOf ("  ", false, false);
        if (shown == processor.getProgramName (current))
            return;
    }
    refreshPatchList();
}

void VespraContent::finishRecording()
{
    auto& recorder = processor.recorder;
    const auto raw = RecordingFinish::copyTake (recorder);
    // The copy is taken: from here the audio thread may record again.
    recorder.state.exchange (Vespra::Recorder::Idle);
    processor.setSample (RecordingFinish::finish (*raw, ++recordCount));
}

void VespraContent::followRecorder()
{
    if (recordButton == nullptr)
        return;

    const int state = processor.recorder.state.load();
    const bool running = state == Vespra::Recorder::Armed || state == Vespra::Recorder::Recording;
    const juce::String text (running ? "Stop" : "Record");
    if (recordButton->getButtonText() != text)
        recordButton->setButtonText (text);
    recordButton->setToggleState (running, juce::dontSendNotification);
}

void VespraContent::countDownNotice()
{
    if (noticeTicks > 0 && --noticeTicks == 0)
        repaint (noticeStrip());
}
