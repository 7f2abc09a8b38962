#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>
#include <vector>

class VespraProcessor;
namespace Vespra
{
struct SampleData;
}

/** The sampler strip's waveform view: one min/max bar per pixel column of
    the processor's sample, the Sample Start (green) and Sample End (red)
    markers that the mouse drags, the recorder's progress over the waveform,
    and a drop target for sound files. Message thread only. */
class SampleView : public juce::Component,
                   public juce::FileDragAndDropTarget,
                   public juce::SettableTooltipClient
{
public:
    explicit SampleView (VespraProcessor& processor);

    /** Called with the error text when a dropped file cannot be loaded. */
    std::function<void (const juce::String&)> onError;

    /** Brings the view up to date with the processor; called every panel tick. */
    void refresh();

    /** Rebuilds the peaks when the current sample (or the width) changed;
        returns whether anything changed. */
    bool rebuildPeaks();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** The info line: length, channels and, while Sample Normalise is on,
        the normalisation gain in dB ("2.50 s  stereo  -6.0 dB"). */
    juce::String infoText (const Vespra::SampleData&) const;

    /** Where the sample's name and its info line show: the info at the right
        of the text row, the name left of it with a gap between. */
    struct InfoLayout
    {
        juce::Rectangle<int> name, info;
    };
    InfoLayout infoLayout (const Vespra::SampleData&) const;

    /** Where a marker value 0..1 sits, 4 pixels in from either edge. */
    float markerX (float value) const;

    float getStart() const { return start; }
    float getEnd() const { return end; }
    const std::vector<std::pair<float, float>>& getPeaks() const { return peaks; }
    const juce::String& getStatus() const { return status; }
    bool isDragOver() const { return dragOver; }

private:
    void paintWaveform (juce::Graphics&, float midY, float scale) const;
    void paintMarker (juce::Graphics&, float x, juce::Colour colour) const;
    void paintInfo (juce::Graphics&, const Vespra::SampleData&) const;
    void paintStatus (juce::Graphics&) const;
    bool normaliseOn() const;

    VespraProcessor& processor;
    juce::ParameterAttachment startAttachment;
    juce::ParameterAttachment endAttachment;
    float start = 0.0f; // Sample Start, 0..1
    float end = 1.0f; // Sample End, 0..1
    const Vespra::SampleData* peaksOf = nullptr; // compared only, never read through
    std::vector<std::pair<float, float>> peaks; // (low, high) per column
    bool dragOver = false;
    bool draggingEnd = false;
    bool normaliseShown = true;
    juce::String status; // the recorder's progress, empty when idle

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleView)
};
