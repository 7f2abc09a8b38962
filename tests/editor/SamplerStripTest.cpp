/*
 * Presses the sampler strip's buttons and checks what happens to the recorder, the processor's
 * sample, the files on disk and the panel's notice. No audio block is processed, so the recorder
 * moves only as far as the button handlers take it, and a finished take has to be planted by hand.
 * Saving and loading skip the file chooser by calling `saveSample` and `loadSound` directly, and a
 * question about replacing a file is answered through its own buttons.
 */
#include "editor/PanelFixture.h"
#include "editor/RecorderTakes.h"

#include <gtest/gtest.h>

namespace
{
using Recorder = Vespra::Recorder;

struct SamplerStripTest : EditorTest::PanelFixture
{
    void SetUp() override
    {
        ASSERT_TRUE (folder.getFile().createDirectory());
        // The frame counts expected further down, 220 and 882, are 5 ms and 20 ms at this rate.
        processor.prepareToPlay (44100.0, 512);
    }

    SamplerStrip& strip() { return panel->samplerStrip(); }

    /** The strip's button with this text (the top bar has its own Load and Save). */
    juce::TextButton& stripButton (const juce::String& text)
    {
        // The strip's buttons are direct children of the panel, like the view above them, so
        // height tells them apart from the top bar: they sit at y = 560. The match is on the
        // current text, so "Record" isn't found while that button reads "Stop".
        for (auto* child : panel->getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == text && b->getY() > 500)
                return *b;
        ADD_FAILURE() << "no strip button " << text;
        // A reference has to be returned even after the failure is reported.
        return strip().getRecordButton();
    }

    // Calls the handler directly, which runs it at once and skips JUCE's own toggling on a click.
    // The toggle state that the tests see is therefore the one the strip sets.
    void pressRecord() { strip().getRecordButton().onClick(); }

    Vespra::SampleData::Ptr tone()
    {
        Vespra::SampleData::Ptr s (new Vespra::SampleData());
        s->name = "Recording 3";
        s->buffer.setSize (2, 4410);
        for (int i = 0; i < 4410; ++i)
            for (int channel = 0; channel < 2; ++channel)
                s->buffer.setSample (channel, i, 0.5f * (float) std::sin (0.06 * i));
        return s;
    }

    ReplaceQuestion* question() { return panel->dialogs().getQuestion(); }
    // Covers both a question that was never created and one that is hidden after its answer.
    bool asking() { return question() != nullptr && question()->isVisible(); }

    juce::TemporaryFile folder;
};

const juce::String noInput = "The host isn't giving Vespra an audio input. Route one to it (a side-chain in most DAWs).";
const juce::String mutedInput = "Vespra's audio input is muted. Unmute it under Options > Audio/MIDI Settings (Mute audio input).";
} // namespace

TEST_F (SamplerStripTest, ButtonsSitUnderTheViewWithTheirTooltips)
{
    // Bounds are in panel coordinates. Neighbouring buttons are 4 pixels apart, and the row ends
    // at 252 + 64 = 316, level with the right edge of the view above it.
    const std::tuple<const char*, juce::Rectangle<int>, const char*> table[]{
        { "Load", { 16, 560, 50, 22 }, "Load a sound: WAV, AIFF, FLAC, Ogg or MP3 (up to 60 s)" },
        { "Save", { 70, 560, 50, 22 }, "Save the sample as WAV, AIFF or FLAC (24-bit)" },
        { "Resample", { 124, 560, 72, 22 }, "What Record captures: Vespra's own output (Resample) or its audio input (Input)" },
        { "Wait", { 200, 560, 48, 22 }, "Start recording at the first sound rather than at once" },
        { "Record", { 252, 560, 64, 22 }, "Record up to 60 s; silence is trimmed and the level raised to -1 dB" },
    };
    for (const auto& [text, bounds, tooltip] : table)
    {
        auto& b = stripButton (text);
        EXPECT_EQ (b.getBounds(), bounds) << text;
        EXPECT_EQ (b.getTooltip(), tooltip) << text;
    }
    // Wait starts switched on. Tests that need recording to begin at once have to turn it off
    // first, otherwise Record only arms.
    EXPECT_TRUE (strip().getWaitButton().getToggleState());
    EXPECT_TRUE (strip().getWaitButton().getClickingTogglesState());
}

TEST_F (SamplerStripTest, SaveWithNoSampleOpensNoDialog)
{
    ASSERT_EQ (processor.currentSample(), nullptr);
    // The check for a sample comes before the dialog, so the user isn't asked for a file name in
    // vain.
    stripButton ("Save").onClick();
    EXPECT_EQ (panel->notice(), "There's no sample to save yet.");
    EXPECT_FALSE (panel->dialogs().hasChooser());
}

TEST_F (SamplerStripTest, RecordWithWaitArmsAndPressingAgainCancels)
{
    pressRecord();
    EXPECT_EQ (processor.recorder.state.load(), Recorder::Armed);
    EXPECT_EQ (processor.recorder.source.load(), Recorder::Resample);
    EXPECT_EQ (strip().getRecordButton().getButtonText(), "Stop");
    EXPECT_TRUE (strip().getRecordButton().getToggleState());

    // An armed take has captured nothing, so the second press returns to idle directly, unlike a
    // running take, which is only asked to stop.
    pressRecord();
    EXPECT_EQ (processor.recorder.state.load(), Recorder::Idle);
    EXPECT_EQ (strip().getRecordButton().getButtonText(), "Record");
    EXPECT_FALSE (strip().getRecordButton().getToggleState());
}

TEST_F (SamplerStripTest, StopOnlyAsksTheAudioThreadToEndTheTake)
{
    // With Wait off the recorder skips the armed state and goes straight to recording.
    strip().getWaitButton().setToggleState (false, juce::dontSendNotification);
    pressRecord();
    EXPECT_EQ (processor.recorder.state.load(), Recorder::Recording);
    EXPECT_FALSE (processor.recorder.stopRequest.load());

    // The second press only raises the stop flag. The audio thread has to act on it, and none runs
    // here, so the state stays at Recording and the button goes on showing "Stop".
    pressRecord();
    EXPECT_TRUE (processor.recorder.stopRequest.load());
    EXPECT_EQ (processor.recorder.state.load(), Recorder::Recording);
    EXPECT_EQ (strip().getRecordButton().getButtonText(), "Stop");
}

// A take that the timer has not collected yet is kept when Record is pressed.
TEST_F (SamplerStripTest, RecordWhileATakeWaitsCollectsItFirst)
{
    // The planted take has sound from frame 1000 to 30000, so 29000 frames plus the 220 lead-in
    // and 882 tail are kept, 30102 in all. It came from the input, while the strip is set to
    // Resample. The old take must be collected before the new one overwrites the source and the
    // frame count, or it would lose its name and its length.
    EditorTest::leaveTake (processor.recorder, Recorder::Input, 44100, 1000, 30000, 0.3f);
    pressRecord();

    const auto sample = processor.currentSample();
    ASSERT_NE (sample, nullptr);
    EXPECT_EQ (sample->name, "Recording 1");
    EXPECT_EQ (sample->buffer.getNumSamples(), 220 + 29000 + 882);
    EXPECT_EQ (processor.recorder.state.load(), Recorder::Armed);
    EXPECT_EQ (processor.recorder.written.load(), 0);
    EXPECT_EQ (processor.recorder.source.load(), Recorder::Resample);
    EXPECT_EQ (strip().getRecordCount(), 1);
}

TEST_F (SamplerStripTest, InputWithoutAnInputBusWarnsButStaysOnInput)
{
    auto& source = strip().getSourceButton();
    source.onClick();
    EXPECT_EQ (source.getButtonText(), "Input");
    EXPECT_EQ (panel->noticeTicks(), 0) << "the input bus is there";

    source.onClick();
    EXPECT_EQ (source.getButtonText(), "Resample");

    // With the bus disabled, choosing Input gives a warning but still takes effect, and the
    // recording below starts from Input as well.
    ASSERT_TRUE (processor.getBus (true, 0)->enable (false));
    source.onClick();
    EXPECT_EQ (source.getButtonText(), "Input");
    EXPECT_EQ (panel->notice(), noInput);

    strip().getWaitButton().setToggleState (false, juce::dontSendNotification);
    pressRecord();
    EXPECT_EQ (processor.recorder.source.load(), Recorder::Input);
}

// The standalone mutes its input by default: a take from it would wait for
// sound forever, so the strip says so, as Input is chosen and as Record
// starts, and says how to unmute it. Resample needs no input.
TEST_F (SamplerStripTest, MutedInputWarnsAsInputIsChosenAndAsRecordStarts)
{
    // Captured by reference, so changing this variable later changes the strip's answer without
    // installing the function again.
    bool muted = true;
    strip().isInputMuted = [&muted]
    { return muted; };
    auto& source = strip().getSourceButton();

    pressRecord(); // Resample
    EXPECT_EQ (panel->noticeTicks(), 0);
    pressRecord(); // cancels the armed take

    source.onClick();
    EXPECT_EQ (source.getButtonText(), "Input");
    EXPECT_EQ (panel->notice(), mutedInput);
    EXPECT_EQ (panel->shownNotice(), mutedInput) << "fits its box";

    // Clears the notice, so the next check can't pass on the message left over from choosing
    // Input.
    panel->showNotice ("");
    pressRecord();
    EXPECT_EQ (panel->notice(), mutedInput);
    EXPECT_EQ (processor.recorder.state.load(), Recorder::Armed) << "records all the same";
    // Cancels the armed take, so that the next press starts a new one instead of stopping this
    // one.
    pressRecord();

    muted = false;
    panel->showNotice ("");
    pressRecord();
    EXPECT_EQ (panel->notice(), "");
    pressRecord();

    // A missing input bus is the first thing to mend.
    muted = true;
    ASSERT_TRUE (processor.getBus (true, 0)->enable (false));
    pressRecord();
    EXPECT_EQ (panel->notice(), noInput);
}

TEST_F (SamplerStripTest, InputIsNotMutedInAPluginHost)
{
    // Calls the strip's default function, which the test above replaces. It has to be callable
    // without being set.
    EXPECT_FALSE (strip().isInputMuted());
}

TEST_F (SamplerStripTest, SaveWritesTheFormatItsExtensionNames)
{
    // The columns are the chosen name, the name written and the format read back. An extension
    // that can't be written, or none, becomes .wav; a supported one is kept exactly as typed,
    // including its case.
    const std::tuple<const char*, const char*, const char*> table[]{
        { "take.mp3", "take.wav", "WAV file" },
        { "take", "take.wav", "WAV file" },
        { "TAKE.AIF", "TAKE.AIF", "AIFF file" },
        { "take.aiff", "take.aiff", "AIFF file" },
        { "take.FLAC", "take.FLAC", "FLAC file" },
        { "take.Wav", "take.Wav", "WAV file" },
    };
    const auto sample = tone();
    for (const auto& [chosen, written, format] : table)
    {
        strip().saveSample (sample, folder.getFile().getChildFile (chosen));
        const auto file = folder.getFile().getChildFile (written);
        EXPECT_EQ (panel->notice(), "Saved " + juce::String (written)) << chosen;
        // The file is opened again and its format read from the reader, so the extension alone
        // can't satisfy the check.
        std::unique_ptr<juce::AudioFormatReader> reader (Vespra::SampleFiles::formats().createReaderFor (file));
        ASSERT_NE (reader, nullptr) << written;
        EXPECT_EQ (reader->getFormatName(), format);
        EXPECT_EQ (reader->bitsPerSample, 24u);
        EXPECT_EQ (reader->lengthInSamples, 4410);
        // Several rows write take.wav. Left in place, it would make the next of them ask about
        // replacing it instead of saving.
        file.deleteFile();
    }
    EXPECT_FALSE (folder.getFile().getChildFile ("take.mp3").exists());
}

// take.mp3 chosen, take.wav written: the dialog asked only about take.mp3.
TEST_F (SamplerStripTest, SaveAsksBeforeReplacingAFileTheDialogDidNotAskAbout)
{
    const auto existing = folder.getFile().getChildFile ("take.wav");
    // A text that no saved WAV could match, so reading the file back tells whether it was
    // replaced.
    existing.replaceWithText ("keep me");
    const auto chosen = folder.getFile().getChildFile ("take.mp3");

    strip().saveSample (tone(), chosen);
    ASSERT_TRUE (asking());
    EXPECT_EQ (question()->getParentComponent(), panel.get());
    EXPECT_TRUE (question()->getMessage().startsWith ("take.wav already exists"));
    question()->cancelButton.onClick();
    EXPECT_EQ (existing.loadFileAsString(), "keep me");
    // Cancelling shows no notice at all, neither a success nor an error.
    EXPECT_EQ (panel->noticeTicks(), 0);

    strip().saveSample (tone(), chosen);
    question()->replaceButton.onClick();
    EXPECT_FALSE (asking());
    EXPECT_EQ (panel->notice(), "Saved take.wav");
    EXPECT_NE (existing.loadFileAsString(), "keep me");

    // The panel may close with a question open.
    strip().saveSample (tone(), chosen);
    ASSERT_TRUE (asking());
    // Destroys the panel while its question is still waiting for an answer.
    panel.reset();
}

TEST_F (SamplerStripTest, FailedSaveShowsWhyAndLoadFailureKeepsTheSample)
{
    // The parent folder doesn't exist, so the file can't be created.
    const auto nowhere = folder.getFile().getChildFile ("missing/take.wav");
    strip().saveSample (tone(), nowhere);
    EXPECT_EQ (panel->notice(), "Vespra can't write to " + nowhere.getFullPathName() + ".");

    const auto good = folder.getFile().getChildFile ("good.wav");
    strip().saveSample (tone(), good);
    strip().loadSound (good);
    const auto loaded = processor.currentSample();
    ASSERT_NE (loaded, nullptr);
    // The bars are there straight after loading, with no call to `refresh`.
    EXPECT_FALSE (strip().getSampleView().getPeaks().empty());

    const auto bad = folder.getFile().getChildFile ("bad.wav");
    // Starts like a WAV file but has no valid content, so a look at the first four bytes isn't
    // enough to accept it.
    bad.replaceWithText ("RIFF but not really");
    strip().loadSound (bad);
    EXPECT_EQ (panel->notice(), "Vespra can't read bad.wav.");
    // Compares pointers: the very same sample object stays in place after the failed load.
    EXPECT_EQ (processor.currentSample(), loaded);
}
