/*
 * Checks how big the editor opens, how far it may be resized and how its panel follows the window.
 * The fixture gives each test a fresh processor and an editor built on it. The tests read the
 * panel's transform and its backdrop's render scale after setSize: the panel is expected to keep
 * its 1200 x 800 layout and to be scaled as a whole by width / 1200, with the display's own scale
 * multiplied in for the backdrop.
 */
#include "PluginEditor.h"

#include "PluginProcessor.h"
#include "editor/EditorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct EditorFixture : ::testing::Test
{
    VespraProcessor processor;
    VespraEditor editor{ processor };

    float contentScale() const { return editor.content.getTransform().mat00; }

    static float displayScale()
    {
        const auto* main = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        // Without a display the backdrop is expected to draw at twice the size.
        return main != nullptr ? (float) main->scale : 2.0f;
    }
};

juce::Displays::Display displayWithUserHeight (int height)
{
    juce::Displays::Display d;
    d.userArea = { 0, 0, 1920, height };
    d.totalArea = d.userArea;
    d.isMain = true;
    return d;
}
} // namespace

TEST (EditorSizeTest, OpensAtTheLargestSizeThatFitsTheDisplayUpToOneToOne)
{
    // Below 880 the expected height is the display's less 80, and the width is 1.5 times that: 700
    // gives 620 and 930. From 880 up the size stays 1200 x 800. The 480 row opens at 600 x 400,
    // under the smallest size a resize allows.
    const std::pair<int, juce::Rectangle<int>> table[]{
        { 880, { 0, 0, 1200, 800 } },
        { 1080, { 0, 0, 1200, 800 } },
        { 700, { 0, 0, 930, 620 } },
        { 480, { 0, 0, 600, 400 } },
    };
    for (const auto& [height, size] : table)
    {
        const auto display = displayWithUserHeight (height);
        EXPECT_EQ (VespraEditor::initialSize (&display), size) << height;
    }
    EXPECT_EQ (VespraEditor::initialSize (nullptr), juce::Rectangle<int> (0, 0, 1200, 800));
}

TEST_F (EditorFixture, OpensAtTheSizeForThePrimaryDisplay)
{
    const auto expected = VespraEditor::initialSize (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay());
    EXPECT_EQ (editor.getLocalBounds(), expected);
    EXPECT_TRUE (editor.isResizable());
    EXPECT_EQ (editor.content.getParentComponent(), &editor);
}

TEST_F (EditorFixture, ResizeLimitsKeepTheAspectRatio)
{
    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 720);
    EXPECT_EQ (constrainer->getMinimumHeight(), 480);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1800);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1200);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1.5);

    // A drag of the corner far past the limits lands on them, at 1.5.
    for (const auto& wanted : { juce::Rectangle<int> (0, 0, 3000, 900), juce::Rectangle<int> (0, 0, 300, 300) })
    {
        auto bounds = wanted;
        // checkBounds corrects the rectangle in place, hence the copy. The last two flags mark the
        // bottom and right edges as the ones dragged.
        constrainer->checkBounds (bounds, editor.getBounds(), {}, false, false, true, true);
        EXPECT_GE (bounds.getWidth(), 720);
        EXPECT_LE (bounds.getWidth(), 1800);
        EXPECT_NEAR ((double) bounds.getWidth() / bounds.getHeight(), 1.5, 0.01);
    }
}

TEST_F (EditorFixture, PanelIsScaledByTheWidthAndNeverLaidOutAgain)
{
    // Taken before the first resize: child bounds don't include the parent's transform, so they
    // change only if the panel is laid out again.
    const auto knobBounds = editor.content.sliders().front()->getBounds();
    const std::pair<int, float> table[]{ { 720, 0.6f }, { 1800, 1.5f }, { 1200, 1.0f }, { 900, 0.75f } };
    for (const auto& [width, scale] : table)
    {
        editor.setSize (width, width * 2 / 3);
        EXPECT_FLOAT_EQ (contentScale(), scale) << width;
        EXPECT_FLOAT_EQ (editor.content.getTransform().mat11, scale);
        EXPECT_EQ (editor.content.getBounds(), juce::Rectangle<int> (0, 0, 1200, 800));
        EXPECT_EQ (editor.content.sliders().front()->getBounds(), knobBounds);
        EXPECT_FLOAT_EQ (editor.content.backdrop().getRenderScale(), scale * displayScale());
    }
}

TEST_F (EditorFixture, SkyScaleFollowsOnlyChangesAboveOnePercent)
{
    auto& backdrop = editor.content.backdrop();
    editor.setSize (1200, 800);
    EditorTest::render (editor.content); // builds the sky
    const auto sky = backdrop.getBackground();
    const float scale = backdrop.getRenderScale();

    // 1206 / 1200 is 1.005, a change of half a percent, so the scale read before it stands; 1230 /
    // 1200 is 1.025 and passes the threshold.
    editor.setSize (1206, 804); // 0.005 x the display scale
    EXPECT_FLOAT_EQ (backdrop.getRenderScale(), scale);

    // A larger change asks for a new sky but keeps drawing the old one
    // until the new one is built.
    editor.setSize (1230, 820);
    EXPECT_FLOAT_EQ (backdrop.getRenderScale(), 1.025f * displayScale());
    EXPECT_EQ (backdrop.getBackground(), sky);
}
