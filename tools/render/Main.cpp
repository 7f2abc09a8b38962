// vespra-render: renders a note list or MIDI file through Vespra 26 or a VST3
// instrument into a 24-bit WAV and reports the render's speed and levels.

#include "Instrument.h"
#include "OfflineRender.h"
#include "RenderOptions.h"

#include <iostream>

namespace
{
using namespace VespraRender;

// Returns the exit status, so that main can report and leave in one statement.
int fail (const juce::String& message)
{
    std::cerr << "vespra-render: " << message << std::endl;
    return 1;
}

std::unique_ptr<Instrument> makeInstrument (const juce::File& vst3, const RenderOptions& options, juce::String& error)
{
    // A default-constructed File means that no plug-in was asked for.
    if (vst3 == juce::File())
        return Instrument::createVespra();
    return Instrument::loadVst3 (vst3, options.sampleRate, options.blockSize, error);
}

/** Program, then patch, then sample, then single parameters, so that --set has the last word. */
bool configure (Instrument& instrument, const RenderOptions& options, juce::String& error)
{
    // The default of -1 skips this step and leaves the instrument on its own program.
    if (options.program >= 0 && !instrument.setProgram (options.program, error))
        return false;
    if (options.patch != juce::File() && !instrument.loadPatch (options.patch, error))
        return false;
    if (options.sample != juce::File() && !instrument.loadSample (options.sample, error))
        return false;
    // Applied in command-line order, so when a key is repeated its last value stays.
    for (const auto& [key, value] : options.parameters)
        if (!instrument.setParameter (key, value, error))
            return false;
    return true;
}

/** Renders through one instrument into one file and prints what it cost. */
bool renderWith (const juce::File& vst3, const juce::File& output, const Score& score, const RenderOptions& options, juce::String& error)
{
    // Each call makes and configures a fresh instrument, so a comparison render inherits no state
    // from the first one.
    const auto instrument = makeInstrument (vst3, options, error);
    if (instrument == nullptr || !configure (*instrument, options, error))
        return false;

    const auto result = renderScore (instrument->processor(), score, options.sampleRate, options.blockSize, options.tailSeconds, options.tempo);
    if (!writeWav24 (output, result.audio, options.sampleRate, error))
        return false;

    const double audioSeconds = result.audioSeconds (options.sampleRate);
    // The time that one full block lasts is the budget for the worst block: 256 frames at 48000 Hz
    // last 5.33 ms, so a worst block of 533 us is shown as about 10%.
    const double blockSeconds = options.blockSize / options.sampleRate;
    std::cout << instrument->name() << " -> " << output.getFullPathName() << "\n"
              << "  " << juce::String (audioSeconds, 3) << " s of audio rendered in "
              << juce::String (result.processSeconds * 1000.0, 1) << " ms: "
              << juce::String (audioSeconds / juce::jmax (1e-9, result.processSeconds), 1) << "x real time; worst block "
              << juce::String (result.worstBlockSeconds * 1e6, 1) << " us ("
              << juce::String (100.0 * result.worstBlockSeconds / blockSeconds, 1) << "% of its "
              << juce::String (blockSeconds * 1000.0, 2) << " ms)\n"
              << "  " << describeLevels (result.audio) << std::endl;
    return true;
}

// Stays in the output's folder and drops spaces from the plug-in's name: out.wav with "My
// Synth.vst3" gives out.MySynth.wav.
juce::File comparisonFile (const juce::File& output, const juce::File& vst3)
{
    return output.getSiblingFile (output.getFileNameWithoutExtension() + "." + vst3.getFileNameWithoutExtension().removeCharacters (" ")
                                  + output.getFileExtension());
}
} // namespace

int main (int argc, char** argv)
{
    // Declared first so that it is destroyed last, after the instruments that renderWith creates.
    juce::ScopedJuceInitialiser_GUI framework; // the processors need the message manager

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    juce::String error;
    const auto options = parseOptions (args, error);
    // An empty result has two meanings, told apart by error: no message is a request for help and
    // exits with 0, a message is a failure and exits with 1.
    if (!options)
    {
        if (error.isEmpty())
        {
            std::cout << helpText();
            return 0;
        }
        return fail (error + " (see --help)");
    }

    Score score;
    if (!loadScore (options->notes, score, error))
        return fail (error);

    if (!renderWith (options->vst3, options->output, score, *options, error))
        return fail (error);
    // parseOptions refuses --compare together with --vst3, so the first render was the built-in
    // instrument's. The same score, program, patch and parameters are used again here.
    if (options->compare != juce::File()
        && !renderWith (options->compare, comparisonFile (options->output, options->compare), score, *options, error))
        return fail (error);
    return 0;
}
