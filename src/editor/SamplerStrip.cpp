// The sampler strip: the sample view and the Load, Save, source, Wait and
// Record buttons under it.

#include "editor/VespraContent.h"

#include "PluginProcessor.h"
#include "editor/SaveTarget.h"

namespace
{
using C = Space::Colours;
} // namespace

void VespraContent::buildSampler (juce::Rectangle<int> area)
{
    const int x = area.getX(), y = area.getY();

    sampleView = std::make_unique<SampleView> (processor);
    sampleView->setBounds (x + 8, y + 22, 300, 70);
    sampleView->onError = [this] (const juce::String& error)
    { showNotice (error); };
    addAndMakeVisible (*sampleView);

    const int row = y + 98;
    auto* load = button ("Load", { x + 8, row, 50, 22 }, C::violet);
    auto* save = button ("Save", { x + 62, row, 50, 22 }, C::violet);
    sourceButton = button ("Resample", { x + 116, row, 72, 22 }, C::violet);
    waitButton = button ("Wait", { x + 192, row, 48, 22 }, C::violet);
    recordButton = button ("Record", { x + 244, row, 64, 22 }, C::crimson);

    load->setTooltip ("Load a sound: WAV, AIFF, FLAC, Ogg or MP3 (up to 60 s)");
    save->setTooltip ("Save the sample as WAV, AIFF or FLAC (24-bit)");
    sourceButton->setTooltip ("What Record captures: Vespra's own output (Resample) or its audio input (Input)");
    waitButton->setTooltip ("Start recording at the first sound rather than at once");
    recordButton->setTooltip ("Record up to 60 s; silence is trimmed and the level raised to -1 dB");
    waitButton->setClickingTogglesState (true);
    waitButton->setToggleState (true, juce::dontSendNotification);

    load->onClick = [this]
    { openSoundLoader(); };
    save->onClick = [this]
    { openSampleSaver(); };
    sourceButton->onClick = [this]
    { switchSource(); };
    recordButton->onClick = [this]
    { pressRecord(); };
}

void VespraContent::openSoundLoader()
{
    launchChooser ("Load a sound", {}, Vespra::SampleFiles::loadWildcard(), juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles, [this] (const juce::File& file)
                   { loadSound (file); });
}

void VespraContent::loadSound (const juce::File& file)
{
    juce::String error;
    if (!processor.loadSampleFile (file, error))
        showNotice (error);
    sampleView->refresh();
}

void VespraContent::openSampleSaver()
{
    auto sample = processor.currentSample();
    if (sample == nullptr)
    {
        showNotice ("There's no sample to save yet.");
        return;
    }

    // The callback saves this sample, even if another replaces it meanwhile.
    const auto name = SaveTarget::proposedName (sample->name, "Vespra sample", ".wav");
    launchChooser ("Save the sample", juce::File().getChildFile (name), Vespra::SampleFiles::saveWildcard(), juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting, [this, sample] (const juce::File& file)
                   { saveSample (sample, file); });
}

void VespraContent::saveSample (Vespra::SampleData::Ptr sample, const juce::File& chosen)
{
    // Any other extension is written as WAV: take.mp3 becomes take.wav.
    const auto extension = chosen.getFileExtension().toLowerCase();
    const bool writable = extension == ".wav" || extension == ".aif" || extension == ".aiff" || extension == ".flac";
    const auto target = writable ? chosen : chosen.withFileExtension ("wav");

    SaveTarget::saveWithConsent (*this, question, chosen, target, [this, sample, target]
                                 {
        juce::String error;
        if (Vespra::SampleFiles::save (*sample, target, error))
            showNotice ("Saved " + target.getFileName());
        else
            showNotice (error); });
}

void VespraContent::switchSource()
{
    const bool input = sourceButton->getButtonText() == "Resample";
    sourceButton->setButtonText (input ? "Input" : "Resample");

    const auto* bus = processor.getBus (true, 0);
    const bool hasInput = bus != nullptr && bus->isEnabled() && bus->getNumberOfChannels() > 0;
    if (input && !hasInput)
        showNotice ("The host isn't giving Vespra an audio input. Route one to it (a side-chain in most DAWs).");
}

void VespraContent::pressRecord()
{
    using Recorder = Vespra::Recorder;
    auto& recorder = processor.recorder;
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
        const auto source = sourceButton->getButtonText() == "Input" ? Recorder::Input : Recorder::Resample;
        recorder.start (source, waitButton->getToggleState());
    }

    followRecorder();
}
