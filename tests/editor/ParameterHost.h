/*
 * Gives control tests real parameters without an audio engine: the processor's overrides do
 * nothing or return fixed values. addChoices builds a stepped parameter whose text comes from a
 * list of names and hands it to the processor.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace EditorTest
{
/** A silent processor that only owns parameters, so that controls can be
    tested on parameters of chosen shapes. */
class ParameterHost : public juce::AudioProcessor
{
public:
    const juce::String getName() const override { return "ParameterHost"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    /** A float parameter over whole numbers first..last, named by names[value - first]. */
    juce::RangedAudioParameter& addChoices (const juce::String& id, float first, const juce::StringArray& names)
    {
        // The names are captured by value because the parameter calls this long after addChoices
        // has returned. With first 2 and names A, B, C the range is 2..4, and value 3 gives index
        // 1, "B".
        auto attributes = juce::AudioParameterFloatAttributes().withStringFromValueFunction (
            [first, names] (float value, int)
            { return names[juce::roundToInt (value - first)]; });
        // Needs at least two names, since a single one would give a range with equal ends.
        auto* p = new juce::AudioParameterFloat (juce::ParameterID{ id, 1 }, id, juce::NormalisableRange<float> (first, first + (float) names.size() - 1.0f, 1.0f), first, attributes);
        // The processor takes ownership, so the returned reference is valid only while this host
        // lives.
        addParameter (p);
        return *p;
    }
};
} // namespace EditorTest
