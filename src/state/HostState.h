#pragma once

#include "engine/sampler/SampleData.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace juce
{
class AudioProcessorValueTreeState;
}

namespace Vespra
{
class FlacCopyCache;

/** The processor's whole state as the host keeps it: a framed XML document
    (see StateBlock) with root "Vespra" holding the program index, its name
    and the level trim as attributes, one PARAM child per parameter as the
    parameter tree writes them, and a last "Sample" child with the sample's
    name, source path and a FLAC copy of its sound.

    Both functions run on the host's calling thread (the message thread in
    practice), never on the audio thread. */
namespace HostState
{
    /** What a state block carries. */
    struct Contents
    {
        juce::ValueTree parameters; // the parameter tree's state: one PARAM child per parameter
        int program = 0;
        juce::String programName;
        float trim = 1.0f;
        SampleData::Ptr sample; // null when none
    };

    /** Replaces destination with the block of these contents; the sample's
        FLAC copy is taken from flacCopies, which encodes it when needed. */
    void write (const Contents& contents, FlacCopyCache& flacCopies, juce::MemoryBlock& destination);

    /** The contents of a block written by write(), for a processor whose
        parameter tree is `parameters` and which has numPrograms programs.
        Nullopt when the block cannot be read safely. Unusable values inside a
        readable one fall back: a parameter to its default, the program to 0,
        the trim to 1, the sample to its file or to none. The parameter tree
        holds exactly one PARAM child per parameter, nothing else. */
    std::optional<Contents> read (const void* data,
                                  int sizeInBytes,
                                  const juce::AudioProcessorValueTreeState& parameters,
                                  int numPrograms);
} // namespace HostState
} // namespace Vespra
