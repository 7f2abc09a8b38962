/*
 * Puts one audio processor, built in or loaded from a VST3 bundle, behind a single interface. The
 * two factories are the way in, since the constructor is private. Program, patch and sample calls
 * then change the processor's state; patch entries go through setParameter, which finds a
 * parameter by id or name and turns the text into the 0..1 value that JUCE expects. The vespra
 * pointer is set only for the built-in processor, and decides whether a trim or a sample can be
 * applied.
 */
#include "Instrument.h"

#include "Params.h"
#include "PluginProcessor.h"

#include <iostream>

namespace VespraRender
{
namespace
{
    /** The display name of a Vespra 26 parameter id; empty for other keys.
        Lets ids and patch files address Vespra 26 loaded as a VST3, whose
        host sees numeric parameter ids. */
    juce::String vespraNameForId (const juce::String& id)
    {
        for (int i = 0; i < Vespra::numParams; ++i)
            if (id == Vespra::paramDef (i).id)
                return Vespra::paramDef (i).name;
        return {};
    }

    // The id sits in different classes for the framework's own parameters and for those of a
    // hosted plug-in, hence two casts. A parameter of neither class gives an empty id and is then
    // found by name.
    juce::String idOf (juce::AudioProcessorParameter& parameter)
    {
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (&parameter))
            return withId->getParameterID();
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (&parameter))
            return hosted->getParameterID();
        return {};
    }

    /** A value for a parameter as normalised 0..1: "0.5n" directly, otherwise
        as the parameter's own text (for the framework's parameters, the number
        in display units). */
    float normalisedValue (juce::AudioProcessorParameter& parameter, const juce::String& value)
    {
        if (value.endsWithChar ('n'))
            return juce::jlimit (0.0f, 1.0f, value.dropLastCharacters (1).getFloatValue());
        // Snapping also clamps, so "12" on a range of 0..10 becomes 10 and then 1.0.
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (&parameter))
            return ranged->convertTo0to1 (ranged->getNormalisableRange().snapToLegalValue (value.getFloatValue()));
        return juce::jlimit (0.0f, 1.0f, parameter.getValueForText (value));
    }
} // namespace

Instrument::Instrument (std::unique_ptr<juce::AudioProcessor> processorToUse)
    : audioProcessor (std::move (processorToUse))
{
}

Instrument::~Instrument() = default;

std::unique_ptr<Instrument> Instrument::createVespra()
{
    auto* processor = new VespraProcessor();
    std::unique_ptr<Instrument> instrument (new Instrument (std::unique_ptr<juce::AudioProcessor> (processor)));
    // Does not own the processor: audioProcessor does, so the pointer stays valid as long as the
    // instrument.
    instrument->vespra = processor;
    return instrument;
}

std::unique_ptr<Instrument> Instrument::loadVst3 (const juce::File& bundle, double sampleRate, int blockSize, juce::String& error)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());
    if (types.isEmpty())
    {
        error = "no VST3 plug-in in " + bundle.getFullPathName();
        return nullptr;
    }

    // A bundle can hold several classes. The first one marked as an instrument wins; if none is,
    // the first class is tried. The pointer refers into types, which must outlive the call that
    // creates the instance.
    const auto* chosen = types[0];
    for (const auto* type : types)
        if (type->isInstrument)
        {
            chosen = type;
            break;
        }

    auto instance = format.createInstanceFromDescription (*chosen, sampleRate, blockSize, error);
    if (instance == nullptr)
        return nullptr;
    return std::unique_ptr<Instrument> (new Instrument (std::move (instance)));
}

juce::AudioProcessorParameter* Instrument::findParameter (const juce::String& key) const
{
    const auto vespraName = vespraNameForId (key);
    // The first parameter that matches by id, by name or by translated id wins. For example,
    // osc1Octave is translated to "Osc 1 Octave", which also matches in a host that knows only
    // numeric ids.
    for (auto* parameter : audioProcessor->getParameters())
    {
        const auto name = parameter->getName (128);
        if (idOf (*parameter) == key || name == key || (vespraName.isNotEmpty() && name == vespraName))
            return parameter;
    }
    return nullptr;
}

bool Instrument::setParameter (const juce::String& key, const juce::String& value, juce::String& error)
{
    auto* parameter = findParameter (key);
    if (parameter == nullptr)
    {
        error = name() + " has no parameter \"" + key + "\"";
        return false;
    }

    parameter->setValueNotifyingHost (normalisedValue (*parameter, value));
    return true;
}

bool Instrument::setProgram (int program, juce::String& error)
{
    // The index counts from 0 but the message from 1: index 32 of 32 programs reports "has 32
    // programs, not 33". Negative values are not checked here; configure() filters them out.
    if (program >= audioProcessor->getNumPrograms())
    {
        error = name() + " has " + juce::String (audioProcessor->getNumPrograms()) + " programs, not "
                + juce::String (program + 1);
        return false;
    }
    audioProcessor->setCurrentProgram (program);
    return true;
}

bool Instrument::loadPatch (const juce::File& file, juce::String& error)
{
    const auto patch = juce::XmlDocument::parse (file);
    if (patch == nullptr || !patch->hasTagName ("VespraPatch"))
    {
        error = file.getFullPathName() + " is not a Vespra 26 patch file";
        return false;
    }

    // Attributes are applied in file order on top of the current state, so parameters that the
    // patch leaves out keep their values. The first failure ends the loading, with the earlier
    // attributes already applied.
    for (int i = 0; i < patch->getNumAttributes(); ++i)
    {
        const auto key = patch->getAttributeName (i);
        const auto value = patch->getAttributeValue (i);
        if (key == "name")
            continue;

        if (key == "trim")
        {
            // The level trim is no parameter: only the built-in instrument has it.
            if (vespra != nullptr)
                vespra->setTrim (value.getFloatValue());
            else
                std::cerr << "vespra-render: the patch's trim is not applied to a VST3" << std::endl;
            continue;
        }
        if (!setParameter (key, value, error))
            return false;
    }
    return true;
}

bool Instrument::loadSample (const juce::File& file, juce::String& error)
{
    if (vespra == nullptr)
    {
        error = name() + " has no sampler that the renderer can load";
        return false;
    }
    return vespra->loadSampleFile (file, error);
}
} // namespace VespraRender
