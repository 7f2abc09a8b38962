#pragma once

#include "editor/VespraContent.h"

#include <juce_audio_processors/juce_audio_processors.h>

class VespraProcessor;

/** The plug-in window: holds the 1200 x 800 panel and scales it with one
    transform, keeping an aspect ratio of 1.5 between 720 x 480 and
    1800 x 1200. Message thread only. */
class VespraEditor : public juce::AudioProcessorEditor
{
public:
    explicit VespraEditor (VespraProcessor&);
    ~VespraEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The window size to open with on a display whose user area is that
        high (panel units scaled down to fit, never up). */
    static juce::Rectangle<int> initialSize (const juce::Displays::Display* display);

    VespraContent content;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VespraEditor)
};
