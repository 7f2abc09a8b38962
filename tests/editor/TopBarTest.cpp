/*
 * Drives the panel's top bar together with a processor: the program list, the previous and next
 * buttons, and loading and saving patch files. Each test starts from a bank of 128 programs and a
 * temporary folder, acts through the bar's buttons, combo box or load and save calls, then checks
 * the processor, the list's text and the panel's notice. Handlers are called directly or with
 * synchronous notification, so a result can be read on the next line without a message loop.
 */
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
        // The panel already exists here, so its list is rebuilt to take in the bank.
        topBar().refreshPatchList();
    }

    TopBar& topBar() { return panel->topBar(); }
    juce::ComboBox& patchBox() { return topBar().getPatchBox(); }
    ReplaceQuestion* question() { return panel->dialogs().getQuestion(); }

    // The attributes go into the XML as they are, so a caller must write them quoted and escaped.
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
    ASSERT_EQ (patchBox().getNumItems(), n);
    for (int i = 0; i < n; ++i)
    {
        // Ids are the index plus one, because a combo box keeps 0 for "nothing selected".
        EXPECT_EQ (patchBox().getItemId (i), i + 1);
        EXPECT_EQ (patchBox().getItemText (i), juce::String (i + 1).paddedLeft ('0', 3) + "  " + processor.getProgramName (i));
    }
    EXPECT_EQ (patchBox().getBounds(), juce::Rectangle<int> (332, 13, 300, 28));
}

TEST_F (TopBarTest, PreviousAndNextWrapAround)
{
    processor.setCurrentProgram (0);
    topBar().getPrevButton().onClick();
    EXPECT_EQ (processor.getCurrentProgram(), 127);
    EXPECT_TRUE (patchBox().getText().startsWith ("128  "));
    topBar().getNextButton().onClick();
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    topBar().getNextButton().onClick();
    EXPECT_EQ (patchBox().getText(), "002  " + processor.getProgramName (1));
}

TEST_F (TopBarTest, ChoosingTheCurrentProgramDoesNothing)
{
    // Cleared first, so that a flag set afterwards could only come from this choice.
    processor.fadeRequest.store (false);
    patchBox().setSelectedId (processor.getCurrentProgram() + 1, juce::sendNotificationSync);
    EXPECT_FALSE (processor.fadeRequest.load());

    patchBox().setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (processor.getCurrentProgram(), 2);
}

// With no programs there is nothing to step through, and nothing to divide by.
TEST_F (TopBarTest, PreviousAndNextWithNoProgramsDoNothing)
{
    processor.setPatches ({});
    topBar().refreshPatchList();
    topBar().getPrevButton().onClick();
    topBar().getNextButton().onClick();
    panel->timer().tick();
    EXPECT_EQ (patchBox().getNumItems(), 0);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
}

TEST_F (TopBarTest, LoadedPatchSetsTheSoundAndRenamesTheProgram)
{
    processor.setCurrentProgram (0);
    // The list takes the name attribute, not the file's name.
    topBar().loadPatch (patchFile ("glass.vespra", "name=\"Glass Choir\" harm1=\"9.5\" trim=\"2.0\""));
    EXPECT_FLOAT_EQ (processor.params[harm1]->load(), 9.5f);
    EXPECT_EQ (processor.getTrim(), 2.0f);
    EXPECT_EQ (patchBox().getText(), "001  Glass Choir");
    EXPECT_EQ (panel->noticeTicks(), 0);
}

TEST_F (TopBarTest, RefusedPatchShowsTheNoticeAndChangesNothing)
{
    const float before = processor.params[harm1]->load();
    const auto name = processor.getProgramName (0);
    // This file was never written, so a missing file gets the same refusal.
    topBar().loadPatch (folder.getFile().getChildFile ("notes.txt"));
    EXPECT_EQ (panel->notice(), refused);

    const auto doctype = folder.getFile().getChildFile ("doctype.vespra");
    // The name attribute uses an entity that the document type declares. The whole file must be
    // refused, so neither that name nor harm1 = 1 arrives.
    doctype.replaceWithText ("<!DOCTYPE VespraPatch [<!ENTITY n \"Hacked\">]><VespraPatch name=\"&n;\" harm1=\"1\"/>");
    // Without this tick the count would still be 150 from the first refusal, and the check below
    // couldn't tell that the second one restarted it.
    panel->timer().tick(); // the notice counts down
    topBar().loadPatch (doctype);
    EXPECT_EQ (panel->notice(), refused);
    EXPECT_EQ (panel->noticeTicks(), 150);
    EXPECT_EQ (processor.params[harm1]->load(), before);
    EXPECT_EQ (patchBox().getText(), "001  " + name);
}

TEST_F (TopBarTest, SaveReplacesTheExtensionAndAsksAboutTheFileItWrites)
{
    processor.changeProgramName (0, "Saved Sound");
    const auto chosen = folder.getFile().getChildFile ("mine.txt");
    const auto written = folder.getFile().getChildFile ("mine.vespra");
    topBar().savePatch (chosen);
    EXPECT_FALSE (chosen.exists());
    ASSERT_TRUE (written.existsAsFile());
    EXPECT_EQ (question(), nullptr);
    EXPECT_TRUE (written.loadFileAsString().contains ("name=\"Saved Sound\""));

    // Now mine.vespra exists, and the dialog asked only about mine.txt.
    processor.changeProgramName (0, "Other Sound");
    topBar().savePatch (chosen);
    ASSERT_NE (question(), nullptr);
    EXPECT_TRUE (question()->isVisible());
    EXPECT_TRUE (question()->getMessage().startsWith ("mine.vespra already exists"));
    // Cancelling must leave the earlier file untouched, so it still holds the first name.
    question()->cancelButton.onClick();
    EXPECT_TRUE (written.loadFileAsString().contains ("name=\"Saved Sound\""));

    // Chosen as itself: the dialog already asked.
    topBar().savePatch (written);
    // Once asked, the question object stays, so its visibility is checked instead of the pointer.
    EXPECT_FALSE (question()->isVisible());
    EXPECT_TRUE (written.loadFileAsString().contains ("name=\"Other Sound\""));
    EXPECT_EQ (panel->noticeTicks(), 0);
}

TEST_F (TopBarTest, FailedSaveShowsTheNotice)
{
    // The parent folders don't exist, and the save must report that.
    topBar().savePatch (folder.getFile().getChildFile ("no/folder/p.vespra"));
    EXPECT_EQ (panel->notice(), "Saving the patch failed.");
}
