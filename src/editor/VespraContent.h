#pragma once

#include "SampleFiles.h"
#include "SpaceLook.h"
#include "editor/ChoiceControl.h"
#include "editor/ReplaceQuestion.h"
#include "editor/SampleView.h"
#include "editor/SkyBuilder.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <functional>
#include <memory>
#include <vector>

class VespraProcessor;

/** The editor's panel: a fixed 1200 x 800 canvas holding every control at a
    fixed rectangle over a painted night sky. The editor scales it with one
    transform; it never lays itself out again. Message thread only.

    The members stay public: the panel's parts (controls, top bar, sampler
    strip, timer, painting) and the tests read them as the panel's state. */
class VespraContent : public juce::Component,
                      public juce::Timer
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

    /** One animated star of the sky. */
    struct Twinkle
    {
        juce::Point<float> pos;
        float size = 0.0f;
        float speed = 0.0f; // radians per second of `time`
        float phase = 0.0f; // radians
        juce::Colour colour;
    };

    static constexpr int panelWidth = 1200;
    static constexpr int panelHeight = 800;
    static constexpr int timerPeriodMs = 33;
    /** Scale changes up to this keep the cached sky. */
    static constexpr float skyScaleTolerance = 0.01f;

    explicit VespraContent (VespraProcessor& processor);
    ~VespraContent() override;

    void paint (juce::Graphics&) override;
    void resized() override {}
    void timerCallback() override;

    /** Rebuilds the program list from the processor's programs. */
    void refreshPatchList();

    /** Shows a one-line notice for 150 timer ticks (about 5 s). */
    void showNotice (const juce::String& text);

    /** The rectangle that a section's meter glow covers, clipped to the panel. */
    juce::Rectangle<int> meterArea (const Section& section) const;

    /** The rectangle that a twinkle's star covers at its largest, spikes
        included, clipped to the panel. */
    juce::Rectangle<int> twinkleArea (const Twinkle& twinkle) const;

    /** The strip under the top bar where the notice shows. */
    juce::Rectangle<int> noticeStrip() const;

    /** What the file choosers' callbacks do with the chosen file (the top
        bar's patch files in TopBar.cpp, the sampler strip's sounds in
        SamplerStrip.cpp); the tests hand them files as a dialog would. */
    void loadPatch (const juce::File& file);
    void savePatch (const juce::File& chosen);
    void loadSound (const juce::File& file);
    void saveSample (Vespra::SampleData::Ptr sample, const juce::File& chosen);

    /** The sampler strip's source switch and Record / Stop (SamplerStrip.cpp). */
    void switchSource();
    void pressRecord();

    /** Turns the take that the recorder holds (state Done) into the current
        sample, numbered by recordCount, and frees the recorder (ContentTimer.cpp). */
    void finishRecording();

    /** Where the voice count shows while Labels is on. */
    static juce::Rectangle<int> voicesArea() { return { 884, 14, 90, 26 }; }

    VespraProcessor& processor;
    Space::Look look;
    std::vector<Section> sections;
    std::vector<std::unique_ptr<juce::Slider>> sliders;
    // Declared after sliders, so destroyed before the sliders they observe.
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> attachments;
    std::vector<std::unique_ptr<ChoiceControl>> choiceControls;
    std::vector<std::unique_ptr<juce::TextButton>> buttons;
    juce::Slider* stepSliders[3][8]{}; // [sequencer][step], owned by sliders
    juce::ComboBox patchBox{ juce::String() };
    // Owned by buttons.
    juce::TextButton* prevButton = nullptr;
    juce::TextButton* nextButton = nullptr;
    juce::TextButton* labelsButton = nullptr;
    juce::TextButton* sourceButton = nullptr;
    juce::TextButton* waitButton = nullptr;
    juce::TextButton* recordButton = nullptr;
    std::unique_ptr<SampleView> sampleView;
    juce::MidiKeyboardComponent keyboard;
    std::unique_ptr<juce::FileChooser> chooser;
    std::unique_ptr<ReplaceQuestion> question; // asks before a save replaces a file the chooser didn't ask about
    juce::TooltipWindow tooltips{ this };
    juce::Image background; // cached sky; null until first painted
    float renderScale = 1.0f; // device pixels per panel unit wanted for the sky
    float backgroundScale = 0.0f; // the scale background was built at
    // The sky with the panel's unchanging decorations drawn over it (title,
    // section frames, fader labels, help notes): an idle panel's many small
    // repaints copy it instead of drawing all of those again.
    struct Backdrop
    {
        juce::Image image;
        juce::Image sky; // the sky it was drawn on
        bool labels = false; // whether it holds the help notes
    } backdrop;
    std::vector<Twinkle> twinkles;
    double time = 0.0; // animation time in seconds
    bool showLabels = true;
    juce::String notice;
    int noticeTicks = 0;
    int recordCount = 0;
    bool controlsCached = false; // whether the sliders draw from cached pictures
    int voicesShown = 0; // the voice count last painted, so the timer repaints it when it changes
    // Rebuilds the sky at a new scale off the message thread; declared last,
    // so that it waits for a build in progress before anything else goes.
    SkyBuilder skyBuilder;

private:
    // Control factories (ContentControls.cpp).
    void knob (int index, const juce::String& label, juce::Rectangle<int> bounds, juce::Colour colour, Space::SliderStyle style, bool bipolar);
    juce::Slider* fader (int index, const juce::String& label, juce::Rectangle<int> bounds, juce::Colour colour, Space::SliderStyle style);
    ChoiceControl* choiceControl (int index, const juce::String& label, juce::Rectangle<int> bounds, juce::Colour colour);
    juce::TextButton* button (const juce::String& text, juce::Rectangle<int> bounds, juce::Colour colour);
    juce::Slider& addSlider (int index, const juce::String& label, juce::Rectangle<int> bounds, juce::Colour colour, juce::Slider::SliderStyle sliderStyle, Space::SliderStyle style);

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

    // Top bar (TopBar.cpp) and sampler strip (SamplerStrip.cpp).
    void buildTopBar();
    void stepProgram (int delta);
    void buildSampler (juce::Rectangle<int> area);
    void openPatchLoader();
    void openPatchSaver();
    void openSoundLoader();
    void openSampleSaver();
    /** Opens the platform's file chooser as the one open chooser; onChosen
        runs with the result unless the dialog was cancelled. */
    void launchChooser (const juce::String& title, const juce::File& initialFile, const juce::String& filter, int chooserFlags, std::function<void (const juce::File&)> onChosen);

    void buildKeyboard();
    void buildTwinkles();

    // Painting (ContentPainting.cpp).
    void updateSky();
    std::vector<Space::Nebula> nebulae() const;
    bool useBackdrop (juce::Graphics&);
    void buildBackdrop();
    void paintDecorations (juce::Graphics&) const;
    void paintSequencerLines (juce::Graphics&) const;
    void paintFaderLabels (juce::Graphics&) const;
    void paintTwinkles (juce::Graphics&) const;

    // Timer parts (ContentTimer.cpp).
    void advanceTwinkles();
    void followMeters();
    void followProgram();
    void followVoices();
    void collectSky();
    void cacheControlsWhileSettled();
    void followRecorder();
    void countDownNotice();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VespraContent)
};
