/*
 * Tests a control that shows a parameter as a list of choices and changes it by click, menu or
 * wheel. The fixture owns a host with three parameters: a two-way switch, a list of seven, and a
 * list whose range starts at 1. Most tests build a control on one of them, send it mouse events
 * directly and read the parameter back in display units. They use a spy that counts menu openings,
 * while the menu window test opens the real menu and has to dismiss it again.
 */
#include "editor/ChoiceControl.h"

#include "SpaceLook.h"
#include "editor/EditorTestSupport.h"
#include "editor/ParameterHost.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using EditorTest::mouseAt;
using EditorTest::wheel;

/** Counts the gestures a parameter reports. */
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override {}
    // Starts and ends are counted apart, so a gesture left open shows up as unequal counts.
    void parameterGestureChanged (int, bool starting) override { (starting ? begun : ended)++; }
    int begun = 0, ended = 0;
};

/** A control that notes when it would open its menu, without opening it. */
struct MenuSpy : ChoiceControl
{
    using ChoiceControl::ChoiceControl;
    // Replaces the real opening, so a click in these tests leaves no window on the desktop.
    void showMenu() override { ++menusShown; }
    int menusShown = 0;
};

struct ChoiceFixture : ::testing::Test
{
    // The number is where the range starts: "A" has the value 0, but "x1" has the value 1.
    ChoiceFixture()
        : onOff (host.addChoices ("onOff", 0.0f, { "Off", "On" })), letters (host.addChoices ("letters", 0.0f, { "A", "B", "C", "D", "E", "F", "G" })), fromOne (host.addChoices ("fromOne", 1.0f, { "x1", "x2", "x3", "x4" }))
    {
    }

    std::unique_ptr<MenuSpy> control (juce::RangedAudioParameter& p)
    {
        auto c = std::make_unique<MenuSpy> (p, "Label", Space::Colours::gold);
        // The mouse positions and the sampled pixel in the tests below lie inside this size.
        c->setSize (56, 32);
        return c;
    }

    static float displayValue (juce::RangedAudioParameter& p) { return p.convertFrom0to1 (p.getValue()); }

    static void setDisplay (juce::RangedAudioParameter& p, float v) { p.setValueNotifyingHost (p.convertTo0to1 (v)); }

    // Must stay ahead of the references: members are initialised in the order of declaration, and
    // the references are bound to what host.addChoices returns.
    EditorTest::ParameterHost host;
    juce::RangedAudioParameter& onOff;
    juce::RangedAudioParameter& letters;
    juce::RangedAudioParameter& fromOne;
};
} // namespace

TEST_F (ChoiceFixture, ChoicesAreTheParameterTexts)
{
    EXPECT_EQ (control (onOff)->getChoices(), juce::StringArray ({ "Off", "On" }));
    EXPECT_EQ (control (letters)->getChoices().joinIntoString (""), "ABCDEFG");
    EXPECT_EQ (control (fromOne)->getChoices(), juce::StringArray ({ "x1", "x2", "x3", "x4" }));
    // The control's own label is "Label", so this text can only have come from the parameter.
    EXPECT_EQ (control (letters)->getTooltip(), "letters");

    // A framework choice parameter lists its own value strings.
    auto* choice = new juce::AudioParameterChoice (juce::ParameterID{ "colour", 1 }, "colour", { "Red", "Green", "Blue" }, 0);
    host.addParameter (choice);
    EXPECT_EQ (control (*choice)->getChoices(), juce::StringArray ({ "Red", "Green", "Blue" }));
}

TEST_F (ChoiceFixture, LeftClickTogglesASwitchAsOneGesture)
{
    auto c = control (onOff);
    GestureCounter gestures;
    onOff.addListener (&gestures);

    c->mouseDown (mouseAt (*c, { 20.0f, 20.0f }));
    EXPECT_FLOAT_EQ (displayValue (onOff), 1.0f);
    EXPECT_TRUE (c->isOn());
    c->mouseDown (mouseAt (*c, { 20.0f, 20.0f }));
    EXPECT_FLOAT_EQ (displayValue (onOff), 0.0f);
    EXPECT_FALSE (c->isOn());
    EXPECT_EQ (c->menusShown, 0);

    // Two clicks make two complete gestures, so each click begins and ends its own.
    EXPECT_EQ (gestures.begun, 2);
    EXPECT_EQ (gestures.ended, 2);
    // The parameter belongs to the fixture and outlives this local listener, so it must not keep a
    // pointer to it.
    onOff.removeListener (&gestures);
}

TEST_F (ChoiceFixture, RightClickOnASwitchOpensTheMenuInstead)
{
    auto c = control (onOff);
    c->mouseDown (mouseAt (*c, { 20.0f, 20.0f }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    EXPECT_FLOAT_EQ (displayValue (onOff), 0.0f);
    EXPECT_EQ (c->menusShown, 1);
}

TEST_F (ChoiceFixture, ClickOnManyChoicesOpensTheMenuAndChangesNothing)
{
    // Starting away from the first choice makes a reset visible as well as a step.
    setDisplay (letters, 3.0f);
    auto c = control (letters);
    c->mouseDown (mouseAt (*c, { 20.0f, 20.0f }));
    EXPECT_FLOAT_EQ (displayValue (letters), 3.0f);
    EXPECT_EQ (c->menusShown, 1);
}

TEST_F (ChoiceFixture, MenuListsEveryChoiceWithTheCurrentTicked)
{
    setDisplay (letters, 4.0f);
    const auto menu = control (letters)->buildMenu();

    int k = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next(); ++k)
    {
        const auto& item = it.getItem();
        // Item IDs are the index plus one, because a popup menu reports 0 when it is closed
        // without a choice.
        EXPECT_EQ (item.itemID, k + 1);
        EXPECT_EQ (item.text, juce::String::charToString ((juce::juce_wchar) ('A' + k)));
        EXPECT_TRUE (item.isEnabled);
        EXPECT_EQ (item.isTicked, k == 4);
    }
    // Without this count an empty or shortened menu would pass, as the loop checks only the items
    // it meets.
    EXPECT_EQ (k, 7);
}

TEST_F (ChoiceFixture, ChoosingSetsTheRangeStartPlusTheIndex)
{
    auto c = control (fromOne);
    c->choose (2);
    EXPECT_FLOAT_EQ (displayValue (fromOne), 3.0f);
    EXPECT_EQ (c->currentIndex(), 2);
    c->choose (5); // wraps
    // There are four choices, so index 5 wraps to 5 - 4 = 1, and the range start of 1 makes that
    // the value 2.
    EXPECT_FLOAT_EQ (displayValue (fromOne), 2.0f);
}

namespace
{
struct WheelCase
{
    const char* param;
    // The values before and after are in display units, not normalised; delta is the wheel's
    // vertical movement.
    float from, delta, to;
};

void PrintTo (const WheelCase& w, std::ostream* os)
{
    *os << w.param << " from " << w.from << " by " << w.delta;
}

// The fixture is a Test already, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class ChoiceWheelTest : public ChoiceFixture, public ::testing::WithParamInterface<WheelCase>
{
};
} // namespace

TEST_P (ChoiceWheelTest, WheelStepsAndWrapsBothWays)
{
    const auto w = GetParam();
    // The cases are created before any fixture exists and can't hold its references, so they name
    // the parameter. A name other than the first two selects fromOne.
    auto& p = juce::String (w.param) == "letters" ? letters : juce::String (w.param) == "onOff" ? onOff
                                                                                                : fromOne;
    setDisplay (p, w.from);
    auto c = control (p);
    c->mouseWheelMove (mouseAt (*c, { 10.0f, 10.0f }), wheel (w.delta));
    EXPECT_FLOAT_EQ (displayValue (p), w.to);
}

// The sign of the movement picks the direction and its size doesn't matter: 0.1 and 1.0 both move
// one choice. Zero and NaN have no direction and leave the value alone. The last two cases wrap
// between 1 and 4, so the wrap follows the range's start and not 0.
INSTANTIATE_TEST_SUITE_P (Cases, ChoiceWheelTest, ::testing::Values (WheelCase{ "letters", 6.0f, 0.1f, 0.0f }, // last -> first
                                                                     WheelCase{ "letters", 0.0f, -0.1f, 6.0f }, // first -> last
                                                                     WheelCase{ "letters", 2.0f, 1.0f, 3.0f },
                                                                     WheelCase{ "letters", 2.0f, 0.0f, 2.0f }, // no vertical move
                                                                     WheelCase{ "letters", 2.0f, std::numeric_limits<float>::quiet_NaN(), 2.0f },
                                                                     WheelCase{ "onOff", 1.0f, 0.5f, 0.0f },
                                                                     WheelCase{ "onOff", 0.0f, -0.5f, 1.0f },
                                                                     WheelCase{ "fromOne", 1.0f, -0.2f, 4.0f },
                                                                     WheelCase{ "fromOne", 4.0f, 0.2f, 1.0f }));

TEST_F (ChoiceFixture, OnlyASwitchOnItsSecondChoiceIsDrawnLit)
{
    const auto boxFill = [] (ChoiceControl& c)
    {
        // Inside the pill, left of the centred text: fill and glow only.
        return EditorTest::render (c).getPixelAt (7, 21).getBrightness();
    };

    auto sw = control (onOff);
    const float off = boxFill (*sw);
    // The control is kept and only the parameter changes, so the second render also shows that the
    // control follows its parameter.
    setDisplay (onOff, 1.0f);
    const float on = boxFill (*sw);
    EXPECT_GT (on, off + 0.15f);

    // The same second choice that lights the switch, now on a list of seven: its fill has to match
    // the unlit switch within 0.02, far less than the 0.15 that tells lit from unlit.
    setDisplay (letters, 1.0f);
    auto many = control (letters);
    EXPECT_FALSE (many->isOn());
    EXPECT_NEAR (boxFill (*many), off, 0.02f);
}

namespace
{
/** The menu window that a control opened, or null: the framework names it
    "menu" and puts it on the desktop. */
juce::Component* openMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c->getName() == "menu")
            return c;
    return nullptr;
}

struct MenuCase
{
    const char* param;
    juce::ModifierKeys::Flags button;
};

void PrintTo (const MenuCase& m, std::ostream* os)
{
    *os << m.param << (m.button == juce::ModifierKeys::rightButtonModifier ? " right click" : " left click");
}

class ChoiceMenuTest : public ChoiceFixture, public ::testing::WithParamInterface<MenuCase>
{
};
} // namespace

// The real menu, as a click opens it: a window of its own, drawn by the look
// of the panel that holds the control, on the look's dark background.
TEST_P (ChoiceMenuTest, MenuWindowIsDrawnInThePanelsLook)
{
    const auto m = GetParam();
    // Declared before the panel and the control so that it is destroyed after both.
    Space::Look look;
    juce::Component panel;
    panel.setLookAndFeel (&look);
    panel.setSize (200, 100);
    ChoiceControl c (juce::String (m.param) == "letters" ? letters : onOff, "Label", Space::Colours::gold);
    c.setBounds (10, 10, 56, 32);
    panel.addAndMakeVisible (c);

    c.mouseDown (mouseAt (c, { 20.0f, 20.0f }, juce::ModifierKeys (m.button)));
    auto* window = openMenuWindow();
    ASSERT_NE (window, nullptr);
    // Compares addresses: the menu must use the panel's very look, not another of the same kind.
    EXPECT_EQ (&window->getLookAndFeel(), &look);

    const auto background = window->findColour (juce::PopupMenu::backgroundColourId);
    // The alpha of 0xf0 is not quite opaque, so the expected pixel further down depends on what
    // lies under the menu.
    EXPECT_EQ (background, juce::Colour (0xf00a0c1c));
    const auto picture = EditorTest::render (*window);
    // The border row above the first item shows the background alone, over
    // white where the screen can't show a window through (the framework
    // fills an opaque menu white first).
    const auto under = window->isOpaque() ? juce::Colours::white : juce::Colours::black;
    EXPECT_EQ (picture.getPixelAt (picture.getWidth() / 2, 0), under.overlaidWith (background));

    // The window uses the local look, so it has to be gone before the test returns. Pending
    // messages are dispatched first, since closing isn't finished within the dismiss call itself.
    juce::PopupMenu::dismissAllActiveMenus();
    EditorTest::dispatchPendingMessages();
    EXPECT_EQ (openMenuWindow(), nullptr);
    // A component must not be left pointing at a look that is about to be destroyed.
    panel.setLookAndFeel (nullptr);
}

// One case for each kind of click that opens a menu; a left click on the switch would toggle it
// instead.
INSTANTIATE_TEST_SUITE_P (Cases, ChoiceMenuTest, ::testing::Values (MenuCase{ "letters", juce::ModifierKeys::leftButtonModifier }, MenuCase{ "onOff", juce::ModifierKeys::rightButtonModifier }));
