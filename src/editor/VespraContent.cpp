#include "editor/VespraContent.h"

#include "ParamIndex.h"
#include "PluginProcessor.h"
#include "editor/NoticeText.h"

namespace
{
using C = Space::Colours;
namespace P = Vespra::ParamIndex;

constexpr int noticeDuration = 150; // timer ticks, about 5 s
constexpr float meterThreshold = 0.03f; // smaller meter moves are not redrawn
constexpr float meterGain = 3.0f;
} // namespace

VespraContent::VespraContent (VespraProcessor& p)
    : processor (p)
    , controls (*this, p.apvts)
    , keyboardComponent (p.keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard)
    , fileDialogs (*this)
{
    setLookAndFeel (&look);
    setSize (panelWidth, panelHeight);
    // The sky covers the whole panel: nothing behind it needs painting.
    setOpaque (true);

    // Children are added in the order made, so later ones lie above.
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
    buildSampler (sectionList.back().area);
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
    buildBackdrop();
    wireTimer();
}

VespraContent::~VespraContent()
{
    setLookAndFeel (nullptr);
}

// The panel's 33 ms tick: animation time and twinkles, section meters and
// step highlights, the voice count, the sky, the program list, finished
// recordings, the Record button, the sample view and the notice count-down.
// Each repaints only what changed.
void VespraContent::wireTimer()
{
    panelTimer.onTick ([this]
                       { backdropPart->advanceTwinkles(); });
    panelTimer.onTick ([this]
                       { followMeters(); });
    panelTimer.onTick ([this]
                       { followVoices(); });
    panelTimer.onTick ([this]
                       { backdropPart->collectSky(); });
    // Meter glows and step lights repaint large parts of the panel many times
    // a second; sliders drawn from cached pictures cost a copy there instead
    // of their gradients. Each step of a resize would redraw every picture,
    // so the sliders are cached only while the size has settled.
    panelTimer.onTick ([this]
                       { controls.setSlidersCached (backdropPart->isSettled()); });
    panelTimer.onTick ([this]
                       { topBarPart->followProgram(); });
    panelTimer.onTick ([this]
                       { samplerStripPart->followRecorder(); });
    panelTimer.onTick ([this]
                       { countDownNotice(); });
    panelTimer.start();
}

void VespraContent::buildTopBar()
{
    topBarPart = std::make_unique<TopBar> (*this, processor, controls, fileDialogs);
    topBarPart->onNotice = [this] (const juce::String& text)
    { showNotice (text); };
}

void VespraContent::buildSampler (juce::Rectangle<int> area)
{
    samplerStripPart = std::make_unique<SamplerStrip> (*this, area, processor, controls, fileDialogs);
    samplerStripPart->onNotice = [this] (const juce::String& text)
    { showNotice (text); };
}

void VespraContent::buildKeyboard()
{
    auto& keyboard = keyboardComponent;
    keyboard.setBounds (8, 730, 1184, 62);
    keyboard.setColour (juce::MidiKeyboardComponent::whiteNoteColourId, juce::Colour (0xffd9def0));
    keyboard.setColour (juce::MidiKeyboardComponent::blackNoteColourId, juce::Colour (0xff10121e));
    keyboard.setColour (juce::MidiKeyboardComponent::keySeparatorLineColourId, juce::Colour (0xff4a5070));
    keyboard.setColour (juce::MidiKeyboardComponent::keyDownOverlayColourId, C::azure.withAlpha ((juce::uint8) 0xb2));
    keyboard.setColour (juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId, C::azure.withAlpha ((juce::uint8) 0x40));
    keyboard.setColour (juce::MidiKeyboardComponent::shadowColourId, juce::Colours::transparentBlack);
    keyboard.setColour (juce::MidiKeyboardComponent::upDownButtonBackgroundColourId, juce::Colour (0xff0a0c1c));
    // The scroll buttons' arrows, black by default, in the look's text colour.
    keyboard.setColour (juce::MidiKeyboardComponent::upDownButtonArrowColourId, C::text);
    keyboard.setKeyWidth (17.0f);
    keyboard.setLowestVisibleKey (24);
    addAndMakeVisible (keyboard);
}

void VespraContent::buildBackdrop()
{
    backdropPart = std::make_unique<Backdrop> (*this, nebulae(), [this] (juce::Graphics& g)
                                               { paintDecorations (g); });
}

std::vector<Space::Nebula> VespraContent::nebulae() const
{
    std::vector<Space::Nebula> list;
    for (size_t k = 0; k < sectionList.size(); ++k)
        list.push_back (Space::nebulaFor (sectionList[k].area, sectionList[k].colour, (int) k));
    return list;
}

void VespraContent::showNotice (const juce::String& text)
{
    noticeText = text;
    noticeShown = NoticeText::fitted (text, noticeFont(), (float) noticeTextArea().getWidth());
    noticeTicksLeft = noticeDuration;
    repaint (noticeStrip());
}

void VespraContent::countDownNotice()
{
    if (noticeTicksLeft > 0 && --noticeTicksLeft == 0)
        repaint (noticeStrip());
}

juce::Rectangle<int> VespraContent::noticeStrip() const
{
    return juce::Rectangle<int> (0, 44, panelWidth, 16).getIntersection (getLocalBounds());
}

void VespraContent::followMeters()
{
    const bool sounding = processor.activeVoices.load() >= 1;
    for (size_t k = 0; k < sectionList.size(); ++k)
    {
        auto& section = sectionList[k];
        if (section.levelIndex >= 0)
        {
            if (const float l = meterLevel (section.levelIndex); l != section.level && (l == 0.0f || std::abs (l - section.level) > meterThreshold))
                showMeterLevel (k, l);
        }

        if (section.stepIndex >= 0)
        {
            const int s = sounding ? processor.shownSteps[(size_t) section.stepIndex].load() : -1;
            if (s != section.step)
            {
                // Only the step lights that go out and come on change.
                for (const int lit : { section.step, s })
                    if (lit >= 0)
                        repaint (stepLightArea (section.stepIndex, lit));
                section.step = s;
            }
        }
    }
}

float VespraContent::meterLevel (int source) const
{
    // A level that dies away settles just above 0 and would keep a faint
    // glow (and the panel off its cached picture) for good: at or below the
    // threshold it reads as 0.
    const float l = juce::jmin (meterGain * processor.sourceLevels[(size_t) source].load(), 1.0f);
    return l > meterThreshold ? l : 0.0f;
}

void VespraContent::showMeterLevel (size_t section, float level)
{
    auto& shown = sectionList[section];
    shown.level = level;
    for (const auto& band : meterBands (shown))
        repaint (band);
}

juce::RectangleList<int> VespraContent::meterBands (const Section& section) const
{
    // The glow is a disc: horizontal bands that follow its edge repaint
    // about a fifth less than its square, and fewer of the controls and keys
    // near the square's corners.
    constexpr int bands = 16;
    const auto centre = section.area.toFloat().getCentre();
    const float radius = 0.55f * (float) section.area.getWidth();
    // One pixel more all round for the anti-aliased rim; whole-pixel bands
    // that meet without overlapping.
    const int top = (int) std::floor (centre.y - radius) - 1;
    const int height = (int) std::ceil (centre.y + radius) + 1 - top;
    const int bandHeight = (height + bands - 1) / bands;
    juce::RectangleList<int> list;
    for (int y = top; y < top + height; y += bandHeight)
    {
        const float nearest = juce::jlimit ((float) y, (float) (y + bandHeight), centre.y) - centre.y;
        const float halfWidth = std::sqrt (juce::jmax (radius * radius - nearest * nearest, 0.0f)) + 1.0f;
        const int left = (int) std::floor (centre.x - halfWidth), right = (int) std::ceil (centre.x + halfWidth);
        list.addWithoutMerging (juce::Rectangle<int> (left, y, right - left, bandHeight).getIntersection (getLocalBounds()));
    }
    return list;
}

juce::Rectangle<int> VespraContent::stepLightArea (int sequencer, int step) const
{
    const auto centre = stepRows[(size_t) sequencer][(size_t) step]->getBounds().toFloat().getCentre();
    return juce::Rectangle<float> (2.0f * stepLightRadius, 2.0f * stepLightRadius)
        .withCentre (centre)
        .getSmallestIntegerContainer()
        .expanded (1)
        .getIntersection (getLocalBounds());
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

void VespraContent::followVoices()
{
    const int voices = processor.activeVoices.load();
    if (voices != shownVoices)
    {
        shownVoices = voices;
        if (topBarPart->labelsShown())
            repaint (voicesArea());
    }
}
