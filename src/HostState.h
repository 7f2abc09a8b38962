#pragma once

#include <juce_core/juce_core.h>

class VespraProcessor;

namespace Vespra
{
/** The processor's whole state as the host keeps it: a framed XML document
    (see StateBlock) with root "Vespra" holding the program index, its name
    and the level trim as attributes, one PARAM child per parameter as the
    parameter tree writes them, and a last "Sample" child with the sample's
    name, source path and a FLAC copy of its sound.

    Both functions run on the host's calling thread (the message thread in
    practice), never on the audio thread. */
namespace HostState
{
    /** Replaces destination with the processor's state. */
    void write (VespraProcessor& processor, juce::MemoryBlock& destination);

    /** Restores parameters, program index and name, trim and sample from a
        block written by write(). A block that cannot be read safely changes
        nothing; unusable values inside a readable one fall back (a parameter
        to its default, the program to 0, the trim to 1, the sample to its
        file or to none). Never selects a program and never requests the
        program-change fade. */
    void read (VespraProcessor& processor, const void* data, int sizeInBytes);
} // namespace HostState
} // namespace Vespra
