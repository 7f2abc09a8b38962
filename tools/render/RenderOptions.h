#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

namespace VespraRender
{
/** What one run of the renderer is asked to do. */
struct RenderOptions
{
    juce::File notes; // note list or standard MIDI file
    juce::File output{ "render.wav" }; // 24-bit WAV
    double sampleRate = 48000.0;
    int blockSize = 256;
    double tailSeconds = 2.0; // rendered after the last note ends
    double tempo = 0.0; // beats per minute; 0: no play head
    std::vector<std::pair<juce::String, juce::String>> parameters; // --set key=value, in order
    int program = -1; // -1: the instrument's own
    juce::File patch; // .vespra patch file, or none
    juce::File sample; // sound file for the sampler, or none (built-in Vespra 26 only)
    juce::File vst3; // render through this VST3 instead of Vespra 26
    juce::File compare; // render through this VST3 as well
};

/** Parses the command line (without the program name); on failure returns
    nothing and says why in error. An empty result with no error means help. */
std::optional<RenderOptions> parseOptions (const juce::StringArray& args, juce::String& error);

/** The text --help prints. */
juce::String helpText();
} // namespace VespraRender
