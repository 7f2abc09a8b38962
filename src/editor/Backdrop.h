#pragma once

#include "editor/PanelSprites.h"
#include "editor/SkyBuilder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** Everything behind the panel's sections and controls: the night sky,
    cached at the device's resolution and built again off the message thread
    when that changes; the sky with the panel's unchanging decorations drawn
    over it, cached so that an idle panel's many small repaints copy it
    rather than draw all of those again; and the sixty twinkling stars.
    Message thread only. */
class Backdrop
{
public:
    /** One animated star of the sky. */
    struct Twinkle
    {
        juce::Point<float> pos;
        float size = 0.0f;
        float speed = 0.0f; // radians per second of the animation time
        float phase = 0.0f; // radians
        juce::Colour colour;
    };

    /** Scale changes up to this keep the cached sky. */
    static constexpr float scaleTolerance = 0.01f;

    /** The backdrop of panel, with a nebula behind each section; paints the
        decorations through paintDecorations. The panel must outlive it. */
    Backdrop (juce::Component& panel, std::vector<Space::Nebula> nebulae, std::function<void (juce::Graphics&)> paintDecorations);

    /** Asks for the sky at this many device pixels per panel unit. A change
        above the tolerance (or the first call before any sky) repaints the
        panel, which keeps showing the old sky until the new one is built. */
    void setRenderScale (float scale);

    /** Paints the sky and the decorations over the panel; labels: the
        decorations include the help notes. Whether a meter glows: glows lie
        between the decorations, so the cached picture can't stand for them. */
    void paint (juce::Graphics&, bool meterGlows, bool labels);

    void paintTwinkles (juce::Graphics&) const;

    /** Moves the animation on by one timer tick and repaints the twinkles
        whose brightness step changed. */
    void advanceTwinkles();

    /** Takes a sky built off the message thread, if one is finished. */
    void collectSky();

    /** Whether the sky is built at the scale wanted now: the size of the
        window has settled. */
    bool isSettled() const;

    /** The square that a twinkle's star covers at its largest, spikes
        included, clipped to the panel. */
    juce::Rectangle<int> twinkleArea (const Twinkle& twinkle) const;

    const std::vector<Twinkle>& getTwinkles() const noexcept { return twinkles; }
    /** Each twinkle's brightness step as painted, 0 (faintest) to 16. */
    const std::vector<int>& getShownSteps() const noexcept { return shownSteps; }
    double getTime() const noexcept { return time; }
    float getRenderScale() const noexcept { return renderScale; }
    const juce::Image& getBackground() const noexcept { return background; }
    float getBackgroundScale() const noexcept { return backgroundScale; }
    bool isBuildingSky() const noexcept { return skyBuilder.isBusy(); }

    /** The sky with the decorations over it; null until first made. */
    const juce::Image& getDecorated() const noexcept { return decorated.image; }
    bool isDecoratedWithLabels() const noexcept { return decorated.labels; }

private:
    void buildTwinkles();
    /** The brightness step a twinkle has at the current time. */
    int brightnessStep (const Twinkle&) const;
    void updateSky();
    bool useDecorated (juce::Graphics&, bool meterGlows, bool labels);
    void buildDecorated (bool labels);

    juce::Component& panel;
    const std::vector<Space::Nebula> nebulae;
    const std::function<void (juce::Graphics&)> paintDecorations;
    std::vector<Twinkle> twinkles;
    std::vector<int> shownSteps; // each twinkle's brightness step as last painted
    mutable PanelSprites twinkleSprites; // each twinkle at each step, made as painted
    double time = 0.0; // animation time in seconds
    juce::Image background; // cached sky; null until first painted
    float renderScale = 1.0f; // device pixels per panel unit wanted for the sky
    float backgroundScale = 0.0f; // the scale background was built at
    struct Decorated
    {
        juce::Image image;
        juce::Image sky; // the sky it was drawn on
        bool labels = false; // whether it holds the help notes
    } decorated;
    // Rebuilds the sky at a new scale off the message thread; declared last,
    // so that it waits for a build in progress before anything else goes.
    SkyBuilder skyBuilder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Backdrop)
};
