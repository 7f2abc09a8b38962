/*
 * Checks how a save picks its file name and when it asks before replacing a file.
 * `saveWithConsent` gets both the file chosen in the dialog and the one that will be written; they
 * differ when the extension is changed. If the target already exists and isn't the chosen file,
 * the save callback waits for the answer to a question laid over the owner component; otherwise it
 * runs at once. The tests count the callback's runs.
 */
#include "editor/SaveTarget.h"

#include <gtest/gtest.h>

namespace
{
struct SaveTargetTest : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE (folder.getFile().createDirectory());
        // The box position checked in the last test follows from this size.
        owner.setSize (1200, 800);
    }

    juce::File existing (const juce::String& name)
    {
        auto f = folder.getFile().getChildFile (name);
        f.replaceWithText ("old");
        return f;
    }

    juce::TemporaryFile folder;
    juce::Component owner;
    // Held here and filled by `saveWithConsent`. It is declared after `owner`, so it is destroyed
    // first, while its parent component still exists.
    std::unique_ptr<ReplaceQuestion> question;

    bool asking() const { return question != nullptr && question->isVisible(); }
    int saves = 0;
};
} // namespace

// Names come from programs and samples, which anyone may have named: the
// proposal must stay a plain file name in the dialog's folder.
TEST (SaveTargetNames, ProposedNamesAreLegalFileNames)
{
    // Separators and other illegal characters are dropped, not replaced, so "../../.bashrc" keeps
    // only its dots and letters. A name left with nothing but blanks or dots falls back to the
    // default.
    const std::pair<const char*, const char*> table[]{
        { "Recording 3", "Recording 3.wav" },
        { "", "Vespra sample.wav" },
        { "   ", "Vespra sample.wav" },
        { "..", "Vespra sample.wav" },
        { ".", "Vespra sample.wav" },
        { "../../.bashrc", ".....bashrc.wav" },
        { "/etc/passwd", "etcpasswd.wav" },
        { "a\\b:c*d?", "abcd.wav" },
        { "//", "Vespra sample.wav" },
    };
    for (const auto& [name, expected] : table)
    {
        const auto proposed = SaveTarget::proposedName (name, "Vespra sample", ".wav");
        EXPECT_EQ (proposed, expected) << name;
        // `getChildFile` resolves ".." and absolute paths, so an unchanged parent shows that the
        // name stays a plain one.
        EXPECT_EQ (juce::File ("/home/someone").getChildFile (proposed).getParentDirectory(), juce::File ("/home/someone")) << name;
    }
}

TEST_F (SaveTargetTest, SavesAtOnceWhenNothingUnaskedIsReplaced)
{
    const auto chosen = existing ("a.vespra"); // the dialog asked about this one
    SaveTarget::saveWithConsent (owner, question, chosen, chosen, [this]
                                 { ++saves; });
    EXPECT_EQ (saves, 1);

    // The target differs from the chosen file but doesn't exist yet, so nothing would be lost and
    // no question is needed.
    const auto fresh = folder.getFile().getChildFile ("b.txt");
    SaveTarget::saveWithConsent (owner, question, fresh, fresh.withFileExtension ("vespra"), [this]
                                 { ++saves; });
    EXPECT_EQ (saves, 2);
    EXPECT_FALSE (asking());
}

// a.txt chosen, a.vespra written: the dialog never asked about a.vespra.
TEST_F (SaveTargetTest, AsksBeforeReplacingAFileTheDialogDidNotAskAbout)
{
    const auto chosen = folder.getFile().getChildFile ("a.txt");
    const auto target = existing ("a.vespra");
    EXPECT_TRUE (SaveTarget::replacesUnasked (chosen, target));

    // Cancel and Escape keep the file; Replace and Return write it.
    const std::pair<std::function<void (ReplaceQuestion&)>, int> answers[]{
        { [] (ReplaceQuestion& q)
          { q.cancelButton.onClick(); },
          0 },
        { [] (ReplaceQuestion& q)
          { q.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); },
          0 },
        { [] (ReplaceQuestion& q)
          { q.replaceButton.onClick(); },
          1 },
        { [] (ReplaceQuestion& q)
          { q.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); },
          1 },
    };
    // Every round uses the same `question` pointer, so a question that was answered must not get
    // in the way of the next one.
    for (const auto& [answer, saved] : answers)
    {
        saves = 0;
        SaveTarget::saveWithConsent (owner, question, chosen, target, [this]
                                     { ++saves; });
        ASSERT_TRUE (asking());
        EXPECT_EQ (question->getParentComponent(), &owner);
        EXPECT_EQ (question->getBounds(), owner.getLocalBounds()) << "the backdrop takes every click";
        EXPECT_TRUE (question->getMessage().startsWith ("a.vespra already exists in " + folder.getFile().getFullPathName()));
        EXPECT_EQ (saves, 0);
        // The answer takes effect within this call, so the count can be checked right after it.
        answer (*question);
        EXPECT_EQ (saves, saved);
        EXPECT_FALSE (asking());
    }
}

TEST_F (SaveTargetTest, QuestionBoxSitsInTheMiddleWithReplaceFirst)
{
    SaveTarget::saveWithConsent (owner, question, folder.getFile().getChildFile ("a"), existing ("a.wav"), [] {});
    const auto& replace = question->replaceButton;
    const auto& cancel = question->cancelButton;
    EXPECT_TRUE (replace.isVisible() && cancel.isVisible());
    EXPECT_EQ (replace.getBottom(), cancel.getBottom());
    EXPECT_LT (replace.getRight(), cancel.getX());
    // The rectangle is 440 by 132 pixels, centred in the owner: (1200 - 440) / 2 = 380 and (800 -
    // 132) / 2 = 334.
    EXPECT_TRUE (juce::Rectangle<int> (380, 334, 440, 132).contains (replace.getBounds().getUnion (cancel.getBounds())));
}
