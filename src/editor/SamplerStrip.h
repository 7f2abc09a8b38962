#pragma once

#include "SampleFiles.h"
#include "editor/SampleView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class ControlFactory;
class FileDialogs;
class VespraProcessor;

/** The sampler strip: the sample view and, under it, the Load and Save
    buttons of sounds, the source switch (Resample or Input), Wait and
    Record. It starts and stops the recorder and turns each finished take
    into the current sample, numbered from 1 for as long as the strip lives.
    Its controls lie on the panel itself, among the panel's other children.
    Message thread only. */
class SamplerStrip
{
public:
    /** Adds the view and the buttons to the panel inside area, the sampler
        section; everything given must outlive the strip. */
    SamplerStrip (juce::Component& panel, juce::Rectangle<int> area, VespraProcessor& processor, ControlFactory& controls, FileDialogs& dialogs);

    /** Called with a notice for the person: a sound refused, a sample saved
        or not, no audio input. */
    std::function<void (const juce::String&)> onNotice;

    /** Whether the audio input is switched off where Vespra runs (the
        standalone's input mute); the tests stand in for it. */
    std::function<bool()> isInputMuted;

    /** What the file choosers' callbacks do with the chosen file; the tests
        hand them files as a dialog would. */
    void loadSound (const juce::File& file);
    void saveSample (Vespra::SampleData::Ptr sample, const juce::File& chosen);

    /** The source switch and Record / Stop, as a click on them. */
    void switchSource();
    void pressRecord();

    /** Turns a finished take into the sample, shows the recorder's state on
        the Record button and brings the view up to date; called every panel
        tick. */
    void followRecorder();

    /** How many takes the strip has turned into samples. */
    int getRecordCount() const noexcept { return recordCount; }

    SampleView& getSampleView() noexcept { return sampleView; }
    juce::TextButton& getSourceButton() noexcept { return sourceButton; }
    juce::TextButton& getWaitButton() noexcept { return waitButton; }
    juce::TextButton& getRecordButton() noexcept { return recordButton; }

private:
    void openSoundLoader();
    void openSampleSaver();
    void finishRecording();
    void showRecorderState();
    /** Tells the person when a take from the input can't hear anything. */
    void warnWithoutInput();

    VespraProcessor& processor;
    FileDialogs& dialogs;
    SampleView sampleView;
    juce::TextButton loadButton{ "Load" };
    juce::TextButton saveButton{ "Save" };
    juce::TextButton sourceButton{ "Resample" };
    juce::TextButton waitButton{ "Wait" };
    juce::TextButton recordButton{ "Record" };
    int recordCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SamplerStrip)
};
