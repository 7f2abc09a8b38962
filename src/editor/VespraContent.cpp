#include "editor/VespraContent.h"

#include "ParamIndex.h"
#include "PluginProcessor.h"

namespace
{
using C = Space::Colours;
namespace P = Vespra::ParamIndex;

constexpr int noticeDuration = 150; // timer ticks, about 5 s
constexpr int twinkleCount = 60;
constexpr int twinkleSeed = 66;
} // namespace

VespraContent::VespraContent (VespraProcessor& p)
    : processor (p), keyboard (p.keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard)
{
    setLookAndFeel (&look);
    setSize (panelWidth, panelHeight);

    buildTopBar();

    addSection ("OSC 1  HARMONICS", { 8, 60, 544, 128 }, C::crimson, 0, -1);
    buildHarmonics();
    buildEnvelope ({ 558, 60, 0, 0 }, P::env1A, P::env1Vel, C::crimson, 0);
    buildSequencer ({ 754, 60, 0, 0 }, 0, C::crimson);

    addSection ("OSC 2  FM", { 8, 194, 544, 128 }, C::azure, 1, -1);
    buildFm();
    buildEnvelope ({ 558, 194, 0, 0 }, P::env2A, P::env2Vel, C::azure, 1);
    buildSequencer ({ 754, 194, 0, 0 }, 1, C::azure);

    addSection ("OSC 3  NOISE TONES", { 8, 328, 544, 128 }, C::jade, 2, -1);
    buildNoiseTones();
    buildEnvelope ({ 558, 328, 0, 0 }, P::env3A, P::env3Vel, C::jade, 2);
    buildSequencer ({ 754, 328, 0, 0 }, 2, C::jade);

    addSection ("SAMPLER", { 8, 462, 544, 128 }, C::violet, 3, -1);
    buildSampler (sections.back().area);
    buildSamplerControls();
    buildEnvelope ({ 558, 462, 0, 0 }, P::smpA, P::smpVel, C::violet, 3);

    buildChorus ({ 8, 596, 0, 0 }, 1);
    buildChorus ({ 404, 596, 0, 0 }, 2);

    addSection ("ECHO", { 800, 596, 392, 128 }, C::gold, -1, -1);
    buildEcho();
    addSection ("PITCH", { 754, 462, 108, 128 }, C::violet, -1, -1);
    buildPitch();
    addSection ("ROUTING", { 868, 462, 324, 128 }, C::gold, -1, -1);

    buildKeyboard();
    buildTwinkles();
    startTimer (timerPeriodMs);
}

VespraContent::~VespraContent()
{
    stopTimer();
    setLookAndFeel (nullptr);
}

void VespraContent::buildKeyboard()
{
    keyboard.setBounds (8, 730, 1184, 62);
    keyboard.setColour (juce::MidiKeyboardComponent::whiteNoteColourId, juce::Colour (0xffd9def0));
    keyboard.setColour (juce::MidiKeyboardComponent::blackNoteColourId, juce::Colour (0xff10121e));
    keyboard.setColour (juce::MidiKeyboardComponent::keySeparatorLineColourId, juce::Colour (0xff4a5070));
    keyboard.setColour (juce::MidiKeyboardComponent::keyDownOverlayColourId, C::azure.withAlpha ((juce::uint8) 0xb2));
    keyboard.setColour (juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId, C::azure.withAlpha ((juce::uint8) 0x40));
    keyboard.setColour (juce::MidiKeyboardComponent::shadowColourId, juce::Colours::transparentBlack);
    keyboard.setColour (juce::MidiKeyboardComponent::upDownButtonBackgroundColourId, juce::Colour (0xff0a0c1c));
    keyboard.setKeyWidth (17.0f);
    keyboard.setLowestVisibleKey (24);
    addAndMakeVisible (keyboard);
}

void VespraContent::buildTwinkles()
{
    // A fixed seed: the same sky on every panel.
    juce::Random random (twinkleSeed);
    twinkles.reserve (twinkleCount);
    for (int i = 0; i < twinkleCount; ++i)
    {
        Twinkle t;
        t.pos.x = random.nextFloat() * (float) panelWidth;
        t.pos.y = random.nextFloat() * 725.0f;
        t.size = random.nextFloat() * 1.1f + 0.7f;
        t.speed = random.nextFloat() * 1.6f + 0.4f;
        t.phase = random.nextFloat() * 6.28f;
        t.colour = juce::Colour (0xffcfe0ff).interpolatedWith (juce::Colour (0xffffe2c0), random.nextFloat());
        twinkles.push_back (t);
    }
}

void VespraContent::addSection (const juce::String& title, juce::Rectangle<int> area, juce::Colour colour, int levelIndex, int stepIndex)
{
    Section section;
    section.title = title;
    section.area = area;
    section.colour = colour;
    section.levelIndex = levelIndex;
    section.stepIndex = stepIndex;
    sections.push_back (section);
}

void VespraContent::showNotice (const juce::String& text)
{
    notice = text;
    noticeTicks = noticeDuration;
    repaint (noticeStrip());
}

void VespraContent::launchChooser (const juce::String& title, const juce::File& initialFile, const juce::String& filter, int chooserFlags, std::function<void (const juce::File&)> onChosen)
{
    // The chooser lives in the panel: if the panel goes first, so does the
    // dialog, and the callback never runs.
    chooser = std::make_unique<juce::FileChooser> (title, initialFile, filter, true);
    auto whenChosen = [onChosen = std::move (onChosen)] (const juce::FileChooser& fc)
    {
        const auto result = fc.getResult();
        if (result != juce::File())
            onChosen (result);
    };
    chooser->launchAsync (chooserFlags, std::move (whenChosen));
}

juce::Rectangle<int> VespraContent::noticeStrip() const
{
    return juce::Rectangle<int> (0, 44, panelWidth, 16).getIntersection (getLocalBounds());
}

juce::Rectangle<int> VespraContent::meterArea (const Section& section) const
{
    // The meter glow is a circle of radius 0.55 x the section's width about
    // its centre: it spills well past the section's own frame.
    const auto area = section.area.toFloat();
    const float radius = 0.55f * area.getWidth();
    return juce::Rectangle<float> (2.0f * radius, 2.0f * radius)
        .withCentre (area.getCentre())
        .getSmallestIntegerContainer()
        .getIntersection (getLocalBounds());
}

juce::Rectangle<int> VespraContent::twinkleArea (const Twinkle& twinkle) const
{
    return Space::starBounds (twinkle.pos, twinkle.size)
        .getSmallestIntegerContainer()
        .getIntersection (getLocalBounds());
}
