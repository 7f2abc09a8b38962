#pragma once

#include "PluginProcessor.h"

#include <cmath>
#include <memory>
#include <string>

// Helpers for the host-state tests: blocks made by hand or by the processor.
namespace VespraTest
{
/** A state block around any text: "VC2!", the declared length (by default the
    text's length plus its 0 byte), the text, a 0 byte. */
inline juce::MemoryBlock framed (const std::string& text, juce::int64 declaredLength = -1)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) (declaredLength < 0 ? (juce::int64) text.size() + 1 : declaredLength));
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

inline juce::MemoryBlock savedState (VespraProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

inline void restore (VespraProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

/** The document of a well-formed block (the framework's own reader). */
inline std::unique_ptr<juce::XmlElement> documentOf (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

inline juce::MemoryBlock blockOf (const juce::XmlElement& document)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (document, block);
    return block;
}

/** A sample of numFrames: a sine of the given period on the left, the same
    sine at half level and inverted on every further channel. */
inline Vespra::SampleData::Ptr sineSample (int numFrames, double sampleRate = 48000.0, int numChannels = 2, int period = 100)
{
    Vespra::SampleData::Ptr sample (new Vespra::SampleData());
    sample->sampleRate = sampleRate;
    sample->buffer.setSize (numChannels, numFrames);
    for (int i = 0; i < numFrames; ++i)
    {
        const auto value = 0.8f * (float) std::sin (juce::MathConstants<double>::twoPi * i / period);
        sample->buffer.setSample (0, i, value);
        for (int channel = 1; channel < numChannels; ++channel)
            sample->buffer.setSample (channel, i, -0.5f * value);
    }
    return sample;
}
} // namespace VespraTest
