#include "HostState.h"

#include "FlacCopyCache.h"
#include "NumberText.h"
#include "SampleFiles.h"
#include "StateBlock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <optional>
#include <unordered_map>

#if !JUCE_WINDOWS
#include <sys/stat.h>
#endif

namespace Vespra::HostState
{
namespace
{
    const juce::Identifier programId ("program");
    const juce::Identifier programNameId ("programName");
    const juce::Identifier trimId ("trim");
    const juce::Identifier sampleTag ("Sample");
    const juce::Identifier nameId ("name");
    const juce::Identifier pathId ("path");
    const juce::Identifier flacId ("flac");
    const juce::Identifier paramTag ("PARAM");
    const juce::Identifier paramIdId ("id");
    const juce::Identifier valueId ("value");

    // Longer samples travel by path only (the program never makes longer ones).
    constexpr double maxFlacSeconds = 60.0;
    constexpr double minTrim = 0.01;
    constexpr double maxTrim = 100.0;

    //==============================================================================
    juce::ValueTree sampleTree (const SampleData::Ptr& sample, FlacCopyCache& flacCopies)
    {
        juce::ValueTree tree (sampleTag);
        tree.setProperty (nameId, sample->name, nullptr);
        tree.setProperty (pathId, sample->path, nullptr);

        // No "flac" when encoding failed: an attribute must never claim a copy it
        // does not hold; the path still finds the sound.
        if (sample->buffer.getNumSamples() / sample->sampleRate <= maxFlacSeconds)
            if (const auto flac = flacCopies.textFor (sample); flac.isNotEmpty())
                tree.setProperty (flacId, flac, nullptr);

        return tree;
    }

    //==============================================================================
    /** An attribute read as a number: nullopt when it is missing or not finite
        ("nan", "inf", 1e999). Text without digits reads as 0, as the framework reads it. */
    std::optional<double> finiteAttribute (const juce::XmlElement& element, const juce::Identifier& name)
    {
        if (!element.hasAttribute (name.toString()))
            return std::nullopt;

        const auto value = readNumber (element.getStringAttribute (name.toString()));
        return std::isfinite (value) ? std::optional<double> (value) : std::nullopt;
    }

    int restoredProgram (const juce::XmlElement& root, int numPrograms)
    {
        const auto program = finiteAttribute (root, programId).value_or (0.0);
        return (int) juce::jlimit (0.0, (double) juce::jmax (0, numPrograms - 1), program);
    }

    float restoredTrim (const juce::XmlElement& root)
    {
        return (float) juce::jlimit (minTrim, maxTrim, finiteAttribute (root, trimId).value_or (1.0));
    }

    /** The value of the first PARAM child naming each parameter, by parameter id. */
    std::unordered_map<juce::String, std::optional<double>> savedValues (const juce::AudioProcessorValueTreeState& apvts,
                                                                         const juce::XmlElement& root)
    {
        std::unordered_map<juce::String, std::optional<double>> values;

        for (const auto* child : root.getChildWithTagNameIterator (paramTag.toString()))
        {
            const auto id = child->getStringAttribute (paramIdId.toString());
            if (apvts.getParameter (id) != nullptr)
                values.emplace (id, finiteAttribute (*child, valueId));
        }
        return values;
    }

    /** A parameter tree holding exactly one PARAM child with id and value per
        parameter, in the tree's own order: nothing else of the block gets
        installed. A value the block lacks is the parameter's default (the
        framework would keep the current value), one out of range is limited to
        the range. */
    juce::ValueTree parameterTree (const juce::AudioProcessorValueTreeState& apvts, const juce::XmlElement& root)
    {
        const auto values = savedValues (apvts, root);
        juce::ValueTree tree (apvts.state.getType());

        for (const auto& current : apvts.state)
        {
            auto* param = apvts.getParameter (current[paramIdId].toString());
            if (param == nullptr)
                continue;

            const auto& range = param->getNormalisableRange();
            const auto saved = values.find (param->paramID);
            const auto value = saved != values.end() && saved->second.has_value()
                                   ? juce::jlimit ((double) range.start, (double) range.end, *saved->second)
                                   : (double) param->convertFrom0to1 (param->getDefaultValue());

            tree.appendChild (juce::ValueTree (paramTag, { { paramIdId, param->paramID }, { valueId, value } }), nullptr);
        }
        return tree;
    }

    //==============================================================================
    SampleData::Ptr sampleFromFlac (const juce::String& text)
    {
        juce::MemoryBlock flac;
        if (!StateBlock::decodeBase64 (text, flac) || flac.isEmpty())
            return nullptr;

        juce::FlacAudioFormat format;
        std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::MemoryInputStream (flac, false), true));
        if (reader == nullptr)
            return nullptr;

        juce::String error;
        return SampleFiles::fromReader (*reader, error);
    }

    /** The saved path as a file; the empty file unless the text is an absolute path. */
    juce::File savedFile (const juce::String& path)
    {
        return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    }

    /** True only for a regular file: opening a FIFO would block the host, a
        device would never end. */
    bool isRegularFile (const juce::File& file)
    {
        if (file == juce::File())
            return false;
#if JUCE_WINDOWS
        return file.existsAsFile() && !file.getFullPathName().startsWith ("\\\\.\\");
#else
        struct stat info
        {
        };
        return stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
#endif
    }

    /** The sample of the first "Sample" child: from its FLAC copy, else from its
        file; named as saved. */
    SampleData::Ptr restoredSample (const juce::XmlElement& root)
    {
        const auto* element = root.getChildByName (sampleTag);
        if (element == nullptr)
            return nullptr;

        auto sample = sampleFromFlac (element->getStringAttribute (flacId));
        const auto file = savedFile (element->getStringAttribute (pathId));

        if (sample == nullptr && isRegularFile (file))
        {
            juce::String error;
            sample = SampleFiles::load (file, error);
        }

        if (sample != nullptr)
        {
            sample->name = element->getStringAttribute (nameId);
            sample->path = file.getFullPathName();
        }
        return sample;
    }
} // namespace

//==============================================================================
void write (const Contents& contents, FlacCopyCache& flacCopies, juce::MemoryBlock& destination)
{
    auto state = contents.parameters.createCopy();
    state.setProperty (programId, contents.program, nullptr);
    state.setProperty (programNameId, contents.programName, nullptr);
    state.setProperty (trimId, (double) contents.trim, nullptr);

    if (contents.sample != nullptr)
        state.appendChild (sampleTree (contents.sample, flacCopies), nullptr);

    if (const auto xml = state.createXml())
        StateBlock::write (*xml, destination);
}

std::optional<Contents> read (const void* data, int sizeInBytes, const juce::AudioProcessorValueTreeState& parameters, int numPrograms)
{
    const auto root = StateBlock::read (data, sizeInBytes);
    if (root == nullptr || !root->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        return std::nullopt;

    Contents contents;
    contents.program = restoredProgram (*root, numPrograms);
    contents.programName = root->getStringAttribute (programNameId);
    contents.trim = restoredTrim (*root);
    contents.sample = restoredSample (*root);
    contents.parameters = parameterTree (parameters, *root);
    return contents;
}
} // namespace Vespra::HostState
