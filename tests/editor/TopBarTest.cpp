#include "StandInPrograms.h"
#include "editor/PanelFixture.h"

#include <gtest/gtest.h>

namespace
{
constexpr int harm1 = 1;
const juce::String refused = "That isn't a Vespra patch file.";

struct TopBarTest : EditorTest::PanelFixture
{
    void SetUp() override
    {
        ASSERT_TRUE (folder.getFile().createDirectory());
        TestPrograms::ensure (processor, 128);
        panel->refreshPatchList();
    }

    juce::File patchFile (const juce::String& name, const juce::String& attributes)
    {
        auto f = folder.getFile().getChildFile (name);
        f.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VespraPatch " + attributes + "/>\n");
        return f;
    }

    juce::TemporaryFile folder;
};
} // namespace

TEST_F (TopBarTest, ProgramListNumbersEveryProgram)
{
    const int n = processor.getNumPrograms();
    ASSERT_EQ (n, 128);
    ASSERT_EQ (panel->patchBox.getNumItems(), n);
    for (int i = 0; i < n; ++i)
    {
        EXPECT_EQ (panel->patchBox.getItemId (i), i + 1);
        EXPECT_EQ (panel->patchBox.getItemText (i), juce::String (i + 1).paddedLeft ('0', 3) + "  " + processor.getProgramName (i));
    }
    EXPECT_EQ (panel->patchBox.getBounds(), juce::Rectangle<int> (332, 13, 300, 28));
}

TEST_F (TopBarTest, PreviousAndNextWrapAround)
{
    processor.setCurrentProgram (0);
    panel->prevButton->onClick();
    EXPECT_EQ (processor.getCurrentProgram(), 127);
    EXPECT_TRUE (panel->patchBox.getText().startsWith ("128  "));
    panel->nextButton->onClick();
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    panel->nextButton->onClick();
    EXPECT_EQ (panel->patchBox.getText(), "002  " + processor.getProgramName (1));
}

TEST_F (TopBarTest, ChoosingTheCurrentProgramDoesNothing)
{
    processor.fadeRequest.store (false);
    panel->patchBox.setSelectedId (processor.getCurrentProgram() + 1, juce::sendNotificationSync);
    EXPECT_FALSE (processor.fadeRequest.load());

    panel->patchBox.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (processor.getCurrentProgram(), 2);
}

// With no programs there is nothing to step through, and nothing to divide by.
TEST_F (TopBarTest, PreviousAndNextWithNoProgramsDoNothing)
{
    processor.setPatches ({});
    panel->refreshPatchList();
    panel->prevButton->onClick();
    panel->nextButton->onClick();
    panel->timerCallback();
    EXPECT_EQ (panel->patchBox.getNumItems(), 0);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
}

TEST_F (TopBarTest, LoadedPatchSetsTheSoundAndRenamesTheProgram)
{
    processor.setCurrentProgram (0);
    panel->loadPatch (patchFile ("glass.vespra", "name=\"Glass Choir\" harm1=\"9.5\" trim=\"2.0\""));
    EXPECT_FLOAT_EQ (processor.params[harm1]->load(), 9.5f);
    EXPECT_EQ (processor.getTrim(), 2.0f);
    EXPECT_EQ (panel->patchBox.getText(), "001  Glass Choir");
    EXPECT_EQ (panel->noticeTicks, 0);
}

TEST_F (TopBarTest, RefusedPatchShowsTheNoticeAndChangesNothing)
{
    const float before = processor.params[harm1]->load();
    const auto name = processor.getProgramName (0);
    panel->loadPatch (folder.getFile().getChildFile ("notes.txt"));
    EXPECT_EQ (panel->notice, refused);

    const auto doctype = folder.getFile().getChildFile ("doctype.vespra");
    doctype.replaceWithText ("<!DOCTYPE VespraPatch [<!ENTITY n \"Hacked\">]><VespraPatch name=\"&n;\" harm1=\"1\"/>");
    panel->noticeTicks = 0;
    panel->loadPatch (doctype);
    EXPECT_EQ (panel->notice, refused);
    EXPECT_EQ (panel->noticeTicks, 150);
    EXPECT_EQ (processor.params[harm1]->load(), before);
    EXPECT_EQ (panel->patchBox.getText(), "001  " + name);
}

TEST_F (TopBarTest, SaveReplacesTheExtensionAndAsksAboutTheFileItWrites)
{
    processor.changeProgramName (0, "Saved Sound");
    const auto chosen = folder.getFile().getChildFile ("mine.txt");
    const auto written = folder.getFile().getChildFile ("mine.vespra");
    panel->savePatch (chosen);
    EXPECT_FALSE (chosen.exists());
    ASSERT_TRUE (written.existsAsFile());
    EXPECT_EQ (panel->question, nullptr);
    EXPECT_TRUE (written.loadFileAsString().contains ("name=\"Saved Sound\""));

    // Now mine.vespra exists, and the dialog asked only about mine.txt.
    processor.changeProgramName (0, "Other Sound");
    panel->savePatch (chosen);
    ASSERT_NE (panel->question, nullptr);
    EXPECT_TRUE (panel->question->isVisible());
    EXPECT_TRUE (panel->question->getMessage().startsWith ("mine.vespra already exists"));
    panel->question->cancelButton.onClick();
    EXPECT_TRUE (written.loadFileAsString().contains ("name=\"Saved Sound\""));

    // Chosen as itself: the dialog already asked.
    panel->savePatch (written);
    EXPECT_FALSE (panel->question->isVisible());
    EXPECT_TRUE (written.loadFileAsString().contains ("name=\"Other Sound\""));
    EXPECT_EQ (panel->noticeTicks, 0);
}

TEST_F (TopBarTest, FailedSaveShowsTheNotice)
{
    panel->savePatch (folder.getFile().getChildFile ("no/folder/p.vespra"));
    EXPECT_EQ (panel->notice, "Saving the patch failed.");
}
