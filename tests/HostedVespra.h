#pragma once

#include "RenderHelpers.h"
#include "state/StateBlocks.h"

#include <juce_audio_processors/juce_audio_processors.h>

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

// Helpers for the tests that load the built "Vespra 26.vst3" through the
// framework's VST3 host, as a host application would.
namespace VespraTest
{
/** The built plug-in, prepared for nothing yet; null when it cannot be loaded. */
inline std::unique_ptr<juce::AudioPluginInstance> hostedVespra (double sampleRate = 44100.0, int blockSize = 512)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, juce::File (VESPRA_VST3_BUNDLE).getFullPathName());
    if (types.size() != 1)
        return {};

    juce::String error;
    return format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
}

/** A parameter the wrapper adds ("Bypass", "Program"), found by its name. */
inline juce::AudioProcessorParameter& wrapperParameter (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (64) == name)
            return *parameter;
    throw std::invalid_argument ("no parameter " + name.toStdString());
}

/** The host's normalised values of the plug-in's own parameters. */
inline std::vector<float> hostValues (juce::AudioPluginInstance& instance)
{
    std::vector<float> values;
    for (int i = 0; i < Vespra::numParams; ++i)
        values.push_back (instance.getParameters()[i]->getValue());
    return values;
}

/** The component's bytes inside a state in the framework's host format. */
inline juce::MemoryBlock componentOf (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock component;
    component.fromBase64Encoding (documentOf (hostState)->getChildByName ("IComponent")->getAllSubText());
    return component;
}

/** A state in the framework's host format around a component's bytes. */
inline juce::MemoryBlock hostStateAround (const juce::MemoryBlock& component)
{
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());
    return blockOf (state);
}

/** The component's bytes of the state the instance saves now. */
inline juce::MemoryBlock savedComponent (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);
    return componentOf (state);
}

/** A second of middle C held for half of it, in blocks of 512. */
inline juce::AudioBuffer<float> playNote (juce::AudioPluginInstance& instance)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.9f), 0);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 22050);
    return render (instance, midi, 44100);
}

/** The plug-in's own VST3 component inside the framework's hosted instance. */
inline Steinberg::Vst::IComponent* vst3ComponentOf (juce::AudioPluginInstance& instance)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;
    instance.getExtensions (visitor);
    return visitor.component;
}

inline bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite (buffer.getSample (ch, i)))
                return false;
    return true;
}
} // namespace VespraTest
