/*
 * Checks how a notice too wide for its box is shortened: the middle of a path gives way to an
 * ellipsis, while the words around the path and the end of the file name stay. The helpers measure
 * with the panel's own notice font and text area, so the width limit follows the panel's layout.
 * Table cases call the shortening directly, and the last test sends a notice through a whole panel
 * and saves a picture of it.
 */
#include "editor/NoticeText.h"

#include "PluginProcessor.h"
#include "SpaceLook.h"
#include "editor/EditorTestSupport.h"
#include "editor/TestPictures.h"
#include "editor/VespraContent.h"

#include <gtest/gtest.h>

namespace
{
const juce::String ellipsis = juce::String::fromUTF8 ("\xe2\x80\xa6");
const float boxWidth = (float) VespraContent::noticeTextArea().getWidth();

juce::String fitted (const juce::String& text)
{
    return NoticeText::fitted (text, VespraContent::noticeFont(), boxWidth);
}

float widthOf (const juce::String& text)
{
    return Space::textWidth (VespraContent::noticeFont(), text);
}

// The result ends with the separator, so a file name can be appended directly: root "/", separator
// "/" and count 2 give "/folder number 0/folder number 1/".
juce::String folders (const juce::String& root, const juce::String& separator, int count)
{
    juce::String path = root;
    for (int i = 0; i < count; ++i)
        path << "folder number " << i << separator;
    return path;
}

struct LongPathCase
{
    const char* name;
    juce::String before, path, after;
    juce::String keptStart; // the start of the path that stays
    juce::String keptEnd; // the end that stays: the file name at least
};

void PrintTo (const LongPathCase& c, std::ostream* os) { *os << c.name; }

class LongPathTest : public ::testing::TestWithParam<LongPathCase>
{
};
} // namespace

TEST (NoticeTextTest, TextThatFitsOrNamesNoPathStaysAsItIs)
{
    // The last text is 1040 characters without a slash or backslash, and must come back uncut.
    for (const auto& text : juce::StringArray{ "Saved take.wav", "Vespra can't write to /tmp/take.wav.", "Vespra can't read take.wav.", juce::String::repeatedString ("no path here ", 80) })
        EXPECT_EQ (fitted (text), text);
}

TEST_P (LongPathTest, MiddleOfAPathGivesWayToTheFileName)
{
    const auto c = GetParam();
    const auto text = c.before + c.path + c.after;
    // A text that already fits would come back whole, so the case would say nothing about
    // shortening.
    ASSERT_GT (widthOf (text), boxWidth);

    const auto shown = fitted (text);
    EXPECT_LE (widthOf (shown), boxWidth) << shown;
    EXPECT_TRUE (shown.startsWith (c.before + c.keptStart)) << shown;
    EXPECT_TRUE (shown.endsWith (c.keptEnd + c.after)) << shown;
    EXPECT_TRUE (shown.contains (ellipsis)) << shown;
}

// GoogleTest allows no spaces in case names, so "unix path" becomes "unix_path". The 150-letter
// file name can't be kept whole, so that case asks only for its extension.
INSTANTIATE_TEST_SUITE_P (
    Cases,
    LongPathTest,
    ::testing::Values (
        LongPathCase{ "unix path", "Vespra can't write to ", folders ("/very/", "/", 12) + "take.wav", ".", "/very/", "/folder number 11/take.wav" },
        LongPathCase{ "windows path", "Vespra can't write to ", folders ("C:\\Users\\", "\\", 12) + "take.wav", ".", "C:\\Users\\", "\\take.wav" },
        LongPathCase{ "long file name", "Vespra can't write to ", "/home/" + juce::String::repeatedString ("n", 150) + ".flac", ".", "", ".flac" },
        LongPathCase{ "no full stop", "Vespra can't write to ", folders ("/", "/", 14) + "take.aiff", "", "/folder number 0/", "/take.aiff" }),
    [] (const ::testing::TestParamInfo<LongPathCase>& c)
    { return juce::String (c.param.name).replaceCharacter (' ', '_').toStdString(); });

// The notice box shows the shortened text, with the file name whole.
TEST (NoticeTextTest, PanelShowsTheFittedNotice)
{
    VespraProcessor processor;
    VespraContent panel (processor);
    const auto text = "Vespra can't write to " + folders ("/very/long/path/", "/", 10) + "take.wav.";
    panel.showNotice (text);
    // The panel keeps the full text beside the shortened one.
    EXPECT_EQ (panel.notice(), text);
    EXPECT_EQ (panel.shownNotice(), fitted (text));
    EXPECT_TRUE (panel.shownNotice().endsWith ("/take.wav."));

    auto top = EditorTest::render (panel, 2.0f).getClippedImage ({ 0, 0, 2400, 140 });
    EXPECT_TRUE (EditorTest::savePicture (top, "notice-long-path.png"));
}
