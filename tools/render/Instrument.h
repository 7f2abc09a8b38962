#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class VespraProcessor;

namespace VespraRender
{
/** An instrument to render through: Vespra 26 built into this program, or a
    VST3 instrument loaded through the framework's VST3 host. Message thread. */
class Instrument
{
public:
    /** The built-in Vespra 26. */
    static std::unique_ptr<Instrument> createVespra();

    /** The first instrument class of a VST3 bundle; null with a reason in
        error when it cannot be loaded. */
    static std::unique_ptr<Instrument> loadVst3 (const juce::File& bundle, double sampleRate, int blockSize, juce::String& error);

    ~Instrument();

    juce::AudioProcessor& processor() { return *audioProcessor; }
    juce::String name() const { return audioProcessor->getName(); }

    /** Sets a parameter by id or name (see the tool's help for the value). */
    bool setParameter (const juce::String& key, const juce::String& value, juce::String& error);

    bool setProgram (int program, juce::String& error);

    /** Applies a .vespra patch file: its parameters by id and its level trim. */
    bool loadPatch (const juce::File& file, juce::String& error);

    /** Loads a sound file into the built-in instrument's sampler. */
    bool loadSample (const juce::File& file, juce::String& error);

private:
    explicit Instrument (std::unique_ptr<juce::AudioProcessor> processorToUse);

    juce::AudioProcessorParameter* findParameter (const juce::String& key) const;

    std::unique_ptr<juce::AudioProcessor> audioProcessor;
    VespraProcessor* vespra = nullptr; // the same object, when it is the built-in one
};
} // namespace VespraRender
