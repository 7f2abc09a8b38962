/*
 * Lays out the sampler controls on a panel and carries sounds between files, the recorder and the
 * processor. Loading and saving go through a chooser whose callback finishes the work. Recording
 * is spread over several calls: pressRecord starts, stops or cancels a take, and followRecorder,
 * run regularly, collects one once the recorder's state is Done. finishRecording must copy the
 * take before it sets the state to Idle, because the audio thread may then record again. The
 * source button's text is itself the record of the chosen source.
 */
#include "editor/SamplerStrip.h"

#include "PluginProcessor.h"
#include "editor/ControlFactory.h"
#include "editor/FileDialogs.h"
#include "editor/RecordingFinish.h"
#include "editor/SaveTarget.h"
#include "editor/StandaloneInput.h"

namespace
{
using C = Space::Colours;
} // namespace

SamplerStrip::SamplerStrip (juce::Component& panel, juce::Rectangle<int> area, VespraProcessor& p, ControlFactory& controls, FileDialogs& d)
    : isInputMuted (StandaloneInput::isMuted), processor (p), dialogs (d), sampleView (p)
{
    const int x = area.getX(), y = area.getY();

    sampleView.setBounds (x + 8, y + 22, 300, 70);
    // onNotice is looked up when an error arrives, so it can be set after construction.
    sampleView.onError = [this] (const juce::String& error)
    { onNotice (error); };
    panel.addAndMakeVisible (sampleView);

    // The view ends at y + 92, so the row sits 6 pixels below it. With gaps of 4 the buttons span
    // x + 8 to x + 308, the width of the view.
    const int row = y + 98;
    controls.button (loadButton, { x + 8, row, 50, 22 }, C::violet);
    controls.button (saveButton, { x + 62, row, 50, 22 }, C::violet);
    controls.button (sourceButton, { x + 116, row, 72, 22 }, C::violet);
    controls.button (waitButton, { x + 192, row, 48, 22 }, C::violet);
    controls.button (recordButton, { x + 244, row, 64, 22 }, C::crimson);

    loadButton.setTooltip ("Load a sound: WAV, AIFF, FLAC, Ogg or MP3 (up to 60 s)");
    saveButton.setTooltip ("Save the sample as WAV, AIFF or FLAC (24-bit)");
    sourceButton.setTooltip ("What Record captures: Vespra's own output (Resample) or its audio input (Input)");
    waitButton.setTooltip ("Start recording at the first sound rather than at once");
    recordButton.setTooltip ("Record up to 60 s; silence is trimmed and the level raised to -1 dB");
    waitButton.setClickingTogglesState (true);
    waitButton.setToggleState (true, juce::dontSendNotification);

    loadButton.onClick = [this]
    { openSoundLoader(); };
    saveButton.onClick = [this]
    { openSampleSaver(); };
    sourceButton.onClick = [this]
    { switchSource(); };
    recordButton.onClick = [this]
    { pressRecord(); };
}

void SamplerStrip::openSoundLoader()
{
    dialogs.choose ("Load a sound", {}, Vespra::SampleFiles::loadWildcard(), juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles, [this] (const juce::File& file)
                    { loadSound (file); });
}

void SamplerStrip::loadSound (const juce::File& file)
{
    juce::String error;
    if (!processor.loadSampleFile (file, error))
        onNotice (error);
    sampleView.refresh();
}

void SamplerStrip::openSampleSaver()
{
    auto sample = processor.currentSample();
    if (sample == nullptr)
    {
        onNotice ("There's no sample to save yet.");
        return;
    }

    // The callback saves this sample, even if another replaces it meanwhile.
    const auto name = SaveTarget::proposedName (sample->name, "Vespra sample", ".wav");
    dialogs.choose ("Save the sample", juce::File().getChildFile (name), Vespra::SampleFiles::saveWildcard(), juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting, [this, sample] (const juce::File& file)
                    { saveSample (sample, file); });
}

void SamplerStrip::saveSample (Vespra::SampleData::Ptr sample, const juce::File& chosen)
{
    // Any other extension is written as WAV: take.mp3 becomes take.wav.
    const auto extension = chosen.getFileExtension().toLowerCase();
    // The extension is in lower case by now, so TAKE.WAV keeps its name.
    const bool writable = extension == ".wav" || extension == ".aif" || extension == ".aiff" || extension == ".flac";
    const auto target = writable ? chosen : chosen.withFileExtension ("wav");

    // The chooser's overwrite warning concerned chosen. When the extension was changed, target is
    // a file it didn't ask about, so both names are handed on. The captured pointer keeps the
    // sample alive until the write.
    dialogs.saveWithConsent (chosen, target, [this, sample, target]
                             {
        juce::String error;
        if (Vespra::SampleFiles::save (*sample, target, error))
            onNotice ("Saved " + target.getFileName());
        else
            onNotice (error); });
}

void SamplerStrip::switchSource()
{
    // The texts must stay exactly Resample and Input, as pressRecord reads the source from them
    // too.
    const bool input = sourceButton.getButtonText() == "Resample";
    sourceButton.setButtonText (input ? "Input" : "Resample");

    if (input)
        warnWithoutInput();
}

void SamplerStrip::warnWithoutInput()
{
    const auto* bus = processor.getBus (true, 0);
    // A bus can exist yet be switched off or have no channels; neither brings any sound.
    const bool hasInput = bus != nullptr && bus->isEnabled() && bus->getNumberOfChannels() > 0;
    if (!hasInput)
        onNotice ("The host isn't giving Vespra an audio input. Route one to it (a side-chain in most DAWs).");
    else if (isInputMuted())
        onNotice ("Vespra's audio input is muted. Unmute it under Options > Audio/MIDI Settings (Mute audio input).");
}

void SamplerStrip::pressRecord()
{
    using Recorder = Vespra::Recorder;
    auto& recorder = processor.recorder;
    // One reading decides the branch, though the audio thread may move on meanwhile.
    const int state = recorder.state.load();

    if (state == Recorder::Recording)
        recorder.requestStop();
    else if (state == Recorder::Armed)
    {
        // The audio thread may have started the take just now: then stop it.
        if (!recorder.cancel())
            recorder.requestStop();
    }
    else
    {
        // A finished take not yet collected by the timer is kept, not recorded over.
        if (state == Recorder::Done)
            finishRecording();
        const auto source = sourceButton.getButtonText() == "Input" ? Recorder::Input : Recorder::Resample;
        // This gives a notice only: the take starts all the same.
        if (source == Recorder::Input)
            warnWithoutInput();
        recorder.start (source, waitButton.getToggleState());
    }

    showRecorderState();
}

void SamplerStrip::followRecorder()
{
    // Collected before the two calls below, so that button and view show the new state and sample
    // in the same tick.
    if (processor.recorder.state.load() == Vespra::Recorder::Done)
        finishRecording();
    showRecorderState();
    sampleView.refresh();
}

void SamplerStrip::finishRecording()
{
    auto& recorder = processor.recorder;
    const auto raw = RecordingFinish::copyTake (recorder);
    // The copy is taken: from here the audio thread may record again.
    recorder.state.exchange (Vespra::Recorder::Idle);
    // The number goes up before use, so the first take is 1. Both sources and silent takes share
    // the count: Resample 1 may be followed by Recording 2.
    processor.setSample (RecordingFinish::finish (*raw, ++recordCount));
}

void SamplerStrip::showRecorderState()
{
    const int state = processor.recorder.state.load();
    const bool running = state == Vespra::Recorder::Armed || state == Vespra::Recorder::Recording;
    const juce::String text (running ? "Stop" : "Record");
    // This runs on every tick, so the text is set only when it changes.
    if (recordButton.getButtonText() != text)
        recordButton.setButtonText (text);
    // A notification here would count as a click and run pressRecord.
    recordButton.setToggleState (running, juce::dontSendNotification);
}
