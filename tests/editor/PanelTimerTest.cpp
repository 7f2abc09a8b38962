/*
 * Drives the panel's timer by hand and checks what one tick carries from the processor to the
 * panel and back. A finished take left in the recorder becomes the processor's current sample, and
 * the recorder returns to Idle. The same tick brings the record button, the sample view and the
 * program list up to date. Calling tick() directly keeps the tests free of waiting and of a
 * running message loop.
 */
#include "StandInPrograms.h"
#include "editor/PanelFixture.h"
#include "editor/RecorderTakes.h"

#include <gtest/gtest.h>

namespace
{
using Recorder = Vespra::Recorder;
using EditorTest::leaveTake;

struct PanelTimerTest : EditorTest::PanelFixture
{
    // Runs after the fixture has built the panel, so the panel exists before the processor is
    // prepared. The 44100 Hz set here is the rate expected of the samples below.
    void SetUp() override
    {
        processor.prepareToPlay (44100.0, 512);
        TestPrograms::ensure (processor, 8);
    }
};
} // namespace

TEST_F (PanelTimerTest, TickTurnsAFinishedTakeIntoTheSample)
{
    leaveTake (processor.recorder, Recorder::Resample, 3 * 44100, 44100, 66150, 0.25f);
    panel->timer().tick();

    EXPECT_EQ (processor.recorder.state.load(), Recorder::Idle);
    const auto sample = processor.currentSample();
    ASSERT_NE (sample, nullptr);
    EXPECT_EQ (sample->name, "Resample 1");
    // The 132300 frames are cut to 23152: the 22050 that sound, plus margins of 220 and 882
    // frames, about 5 ms and 20 ms at 44100 Hz. The level is raised as well, from 0.25 to
    // 0.8912509, which is -1 dB.
    EXPECT_EQ (sample->buffer.getNumSamples(), 220 + 22050 + 882);
    EXPECT_NEAR (sample->buffer.getMagnitude (0, sample->buffer.getNumSamples()), 0.8912509f, 1.0e-6f);
    EXPECT_EQ (sample->sampleRate, 44100.0);
    EXPECT_TRUE (sample->path.isEmpty());
    EXPECT_EQ (panel->samplerStrip().getRecordButton().getButtonText(), "Record");
    EXPECT_EQ (panel->samplerStrip().getSampleView().getPeaks().size(), 292u) << "the view follows within the tick";
}

TEST_F (PanelTimerTest, TakesAreNumberedAcrossSourcesPerPanel)
{
    leaveTake (processor.recorder, Recorder::Input, 44100, 100, 200, 0.5f);
    panel->timer().tick();
    EXPECT_EQ (processor.currentSample()->name, "Recording 1");

    leaveTake (processor.recorder, Recorder::Resample, 44100, 100, 200, 0.5f);
    panel->timer().tick();
    EXPECT_EQ (processor.currentSample()->name, "Resample 2");

    // Silent takes are numbered too.
    leaveTake (processor.recorder, Recorder::Input, 441000, 0, 0, 0.0f);
    panel->timer().tick();
    EXPECT_EQ (processor.currentSample()->name, "Recording 3");
    // Ten seconds of silence shrink to 64 frames, not to an empty buffer.
    EXPECT_EQ (processor.currentSample()->buffer.getNumSamples(), 64);

    // The new panel is built before the old one is destroyed, so for a moment two share the
    // processor. The take count starts again with the new panel.
    panel = std::make_unique<VespraContent> (processor); // the window closed and opened again
    leaveTake (processor.recorder, Recorder::Input, 44100, 100, 200, 0.5f);
    panel->timer().tick();
    EXPECT_EQ (processor.currentSample()->name, "Recording 1");
}

// A take stopped before its first frame must not bring back a frame of the
// take before it.
TEST_F (PanelTimerTest, TakeOfNoFramesGivesASilentFrame)
{
    leaveTake (processor.recorder, Recorder::Resample, 44100, 0, 44100, 0.9f);
    panel->timer().tick();
    ASSERT_GT (processor.currentSample()->buffer.getMagnitude (0, 100), 0.5f);

    // Only the count and the state change: the recorder's buffer still holds the loud take from
    // its first frame on, and the source is still Resample, hence the name "Resample 2".
    processor.recorder.written.store (0);
    processor.recorder.state.store (Recorder::Done);
    panel->timer().tick();
    const auto sample = processor.currentSample();
    EXPECT_EQ (sample->name, "Resample 2");
    ASSERT_EQ (sample->buffer.getNumSamples(), 1);
    EXPECT_TRUE (sample->buffer.hasBeenCleared());
    EXPECT_EQ (sample->buffer.getSample (0, 0), 0.0f);
}

TEST_F (PanelTimerTest, RecordButtonFollowsTheRecorder)
{
    const std::tuple<int, const char*, bool> table[]{
        { Recorder::Armed, "Stop", true },
        { Recorder::Recording, "Stop", true },
        { Recorder::Idle, "Record", false },
    };
    for (const auto& [state, text, on] : table)
    {
        processor.recorder.state.store (state);
        panel->timer().tick();
        EXPECT_EQ (panel->samplerStrip().getRecordButton().getButtonText(), text);
        EXPECT_EQ (panel->samplerStrip().getRecordButton().getToggleState(), on);
    }

    // The audio thread ends the take (at 60 s, say): the tick collects it.
    processor.recorder.state.store (Recorder::Recording);
    // This tick puts "Stop" on the button first. Without it the "Record" left by the Idle row
    // would satisfy the check below.
    panel->timer().tick();
    leaveTake (processor.recorder, Recorder::Resample, 1000, 0, 1000, 0.5f);
    panel->timer().tick();
    EXPECT_EQ (panel->samplerStrip().getRecordButton().getButtonText(), "Record");
    EXPECT_EQ (processor.recorder.state.load(), Recorder::Idle);
}

TEST_F (PanelTimerTest, ProgramListFollowsTheHostWithinATick)
{
    // Programs count from 0 but the box's ids from 1, as a JUCE combo box uses id 0 for no
    // selection. Program 7 is therefore id 8, labelled "008", at item index 7.
    processor.setCurrentProgram (7);
    panel->timer().tick();
    EXPECT_EQ (panel->topBar().getPatchBox().getSelectedId(), 8);

    processor.changeProgramName (7, "Named By The Host");
    panel->timer().tick();
    EXPECT_EQ (panel->topBar().getPatchBox().getText(), "008  Named By The Host");
    EXPECT_EQ (panel->topBar().getPatchBox().getItemText (7), "008  Named By The Host");
}
