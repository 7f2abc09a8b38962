#pragma once

#include "SpaceLook.h"
#include "editor/Backdrop.h"
#include "editor/ControlFactory.h"
#include "editor/FileDialogs.h"
#include "editor/PanelSprites.h"
#include "editor/PanelTimer.h"
#include "editor/SamplerStrip.h"
#include "editor/TopBar.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <memory>
#include <vector>

class VespraProcessor;

/** The editor's panel: a fixed 1200 x 800 canvas holding every control at a
    fixed rectangle over a painted night sky. The editor scales it with one
    transform; it never lays itself out again. It holds the sections and
    lays out their controls, and wires its parts together: the control
    factory, the top bar, the sampler strip, the backdrop and the timer.
    Message thread only. */
class VespraContent : public juce::Component
{
public:
    /** One framed section of the panel. level and step are written only by
        the timer. */
    struct Section
    {
        juce::String title;
        juce::Rectangle<int> area;
        juce::Colour colour;
        int levelIndex = -1; // source whose meter it shows (index into sourceLevels), or -1
        int stepIndex = -1; // sequencer whose step it highlights (index into shownSteps), or -1
        float level = 0.0f; // meter value last shown, 0..1
        int step = -1; // step last shown, -1 for none
    };

    /** One twinkling star of the backdrop. */
    using Twinkle = Backdrop::Twinkle;
    using StepSliders = std::array<std::array<juce::Slider*, 8>, 3>; // [sequencer][step]

    static constexpr int panelWidth = 1200;
    static constexpr int panelHeight = 800;

    explicit VespraContent (VespraProcessor& processor);
    ~VespraContent() override;

    void paint (juce::Graphics&) override;
    void resized() override {}

    /** Shows a one-line notice for 150 timer ticks (about 5 s). */
    void showNotice (const juce::String& text);

    /** Asks for the sky at this many device pixels per panel unit. */
    void setRenderScale (float scale) { backdropPart->setRenderScale (scale); }

    /** Shows a section's meter at level (0..1), repainting its glow. */
    void showMeterLevel (size_t section, float level);

    /** The rectangle that a section's meter glow covers, clipped to the panel. */
    juce::Rectangle<int> meterArea (const Section& section) const;

    /** Bands that cover a section's meter glow (a disc) more closely than
        its rectangle; what a change of the meter repaints. */
    juce::RectangleList<int> meterBands (const Section& section) const;

    /** The square that the light of a sequencer's step covers. */
    juce::Rectangle<int> stepLightArea (int sequencer, int step) const;
    static constexpr float stepLightRadius = 22.0f;

    /** Where the notice's text shows, and in which font. */
    static juce::Rectangle<int> noticeTextArea() { return { 300, 44, 600, 14 }; }
    static juce::Font noticeFont() { return Space::Look::font (11.5f, true); }

    /** Where the voice count shows while Labels is on. */
    static juce::Rectangle<int> voicesArea() { return { 884, 14, 90, 26 }; }

    const std::vector<Section>& sections() const noexcept { return sectionList; }
    const std::vector<std::unique_ptr<juce::Slider>>& sliders() const noexcept { return controls.getSliders(); }
    const std::vector<std::unique_ptr<ChoiceControl>>& choiceControls() const noexcept { return controls.getChoiceControls(); }
    const StepSliders& stepSliders() const noexcept { return stepRows; }
    const juce::String& notice() const noexcept { return noticeText; }
    /** The notice as it shows: a path too long for its box shortened. */
    const juce::String& shownNotice() const noexcept { return noticeShown; }
    int noticeTicks() const noexcept { return noticeTicksLeft; }
    int voicesShown() const noexcept { return shownVoices; }

    // The parts, each with its own interface.
    const ControlFactory& controlFactory() const noexcept { return controls; }
    TopBar& topBar() noexcept { return *topBarPart; }
    SamplerStrip& samplerStrip() noexcept { return *samplerStripPart; }
    Backdrop& backdrop() noexcept { return *backdropPart; }
    FileDialogs& dialogs() noexcept { return fileDialogs; }
    PanelTimer& timer() noexcept { return panelTimer; }
    juce::MidiKeyboardComponent& keyboard() noexcept { return keyboardComponent; }

private:
    void buildTopBar();
    void buildSampler (juce::Rectangle<int> area);
    void buildKeyboard();
    void buildBackdrop();

    // Sections and their controls (ContentSections.cpp).
    void addSection (const juce::String& title, juce::Rectangle<int> area, juce::Colour colour, int levelIndex, int stepIndex);
    void buildEnvelope (juce::Rectangle<int> area, int firstParam, int velocityParam, juce::Colour colour, int index);
    void buildSequencer (juce::Rectangle<int> area, int n, juce::Colour colour);
    void buildChorus (juce::Rectangle<int> area, int n);
    void buildHarmonics();
    void buildFm();
    void buildNoiseTones();
    void buildSamplerControls();
    void buildEcho();
    void buildPitch();

    void wireTimer();
    std::vector<Space::Nebula> nebulae() const;
    juce::Rectangle<int> noticeStrip() const;

    // Per tick (VespraContent.cpp).
    void followMeters();
    float meterLevel (int source) const;
    void followVoices();
    void countDownNotice();

    // Painting (ContentPainting.cpp).
    void paintDecorations (juce::Graphics&) const;
    void paintSequencerLines (juce::Graphics&) const;
    void paintFaderLabels (juce::Graphics&) const;
    bool meterGlows() const;

    VespraProcessor& processor;
    Space::Look look;
    std::vector<Section> sectionList;
    ControlFactory controls;
    StepSliders stepRows{}; // owned by controls
    juce::MidiKeyboardComponent keyboardComponent;
    // The parts are made in the constructor's body, each in its turn.
    std::unique_ptr<TopBar> topBarPart;
    std::unique_ptr<SamplerStrip> samplerStripPart;
    // Declared after the parts that open them, so an open dialog goes first.
    FileDialogs fileDialogs;
    juce::TooltipWindow tooltips{ this };
    juce::String noticeText;
    juce::String noticeShown;
    int noticeTicksLeft = 0;
    int shownVoices = 0; // the voice count last painted, so the timer repaints it when it changes
    std::unique_ptr<Backdrop> backdropPart;
    mutable PanelSprites glowSprites; // a cache that painting fills
    PanelTimer panelTimer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VespraContent)
};
