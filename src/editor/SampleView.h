#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class VespraProcessor;

/** The sampler strip's waveform view: shows the processor's sample and takes
    dropped sound files. Message thread only. */
class SampleView : public juce::Component,
                   public juce::SettableTooltipClient
{
public:
    explicit SampleView (VespraProcessor& processor);

    /** Called with the error text when a dropped file cannot be loaded. */
    std::function<void (const juce::String&)> onError;

    /** Brings the view up to date with the processor; called every panel tick. */
    void refresh();

    void paint (juce::Graphics&) override;

private:
    VespraProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleView)
};
