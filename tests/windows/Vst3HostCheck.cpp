// vespra-vst3-host-check: a small VST3 host, built for Windows, that loads a
// VST3 module file, checks how the plug-in describes itself and renders a
// chord offline. With a reference WAV (the same chord rendered elsewhere, e.g.
// the Linux VST3 through vespra-render) it also checks that both renders agree.
//
// Usage: vespra-vst3-host-check MODULE NOTES OUTPUT.wav [REFERENCE.wav]
// (NOTES as vespra-render reads them, e.g. tests/windows/chord.txt)
// Prints one line per check; exits 0 only when every check passed.

#include "Instrument.h"
#include "OfflineRender.h"
#include "Params.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

namespace
{
using namespace VespraRender;

// The chord and render settings: vespra-render's defaults, so that its render
// of the same note list is the reference.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr double tailSeconds = 2.0;
constexpr float agreement = 1.0e-4f;

struct Checks
{
    int failed = 0;

    void expect (bool passed, const juce::String& what)
    {
        std::cout << (passed ? "ok      " : "FAILED  ") << what << std::endl;
        failed += passed ? 0 : 1;
    }
};

/** The plug-in's own parameters: those before the wrapper's Bypass, Program and MIDI CC ones. */
int ownParameterCount (juce::AudioProcessor& processor)
{
    int count = 0;
    for (auto* parameter : processor.getParameters())
    {
        const auto name = parameter->getName (64);
        if (name == "Bypass" || name == "Program" || name.startsWith ("MIDI CC "))
            break;
        ++count;
    }
    return count;
}

juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = juce::jmax (largest, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return largest;
}

void checkDescription (Checks& checks, const juce::File& module)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, module.getFullPathName());
    checks.expect (types.size() == 1, "one plug-in class in " + module.getFileName() + " (found " + juce::String (types.size()) + ")");
    if (types.isEmpty())
        return;
    const auto& d = *types[0];
    checks.expect (d.name == "Vespra 26", "name \"" + d.name + "\"");
    checks.expect (d.manufacturerName == "Dobrun", "maker \"" + d.manufacturerName + "\"");
    checks.expect (d.category == "Instrument|Synth", "category \"" + d.category + "\"");
    checks.expect (d.isInstrument, "an instrument");
}

void checkRender (Checks& checks, Instrument& instrument, const juce::File& notes, const juce::File& output, const juce::File& reference)
{
    Score score;
    juce::String error;
    const bool parsed = loadScore (notes, score, error);
    checks.expect (parsed, "notes read from " + notes.getFileName() + " " + error);
    if (!parsed)
        return;

    const auto result = renderScore (instrument.processor(), score, sampleRate, blockSize, tailSeconds, 0.0);
    checks.expect (writeWav24 (output, result.audio, sampleRate, error), "render written to " + output.getFullPathName() + " " + error);
    const auto written = readWav (output); // compared as both sides were stored: 24-bit
    checks.expect (written.getMagnitude (0, written.getNumSamples()) > 0.01f, "the chord sounds: " + describeLevels (written));

    if (reference == juce::File())
        return;
    const auto expected = readWav (reference);
    const bool sameShape = expected.getNumChannels() == written.getNumChannels() && expected.getNumSamples() == written.getNumSamples();
    checks.expect (sameShape, "reference has the render's length and channels");
    if (!sameShape)
        return;
    const auto difference = largestDifference (written, expected);
    checks.expect (difference <= agreement, "largest difference from " + reference.getFileName() + ": " + juce::String (difference, 9) + " (limit " + juce::String (agreement) + ")");
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc < 4)
    {
        std::cerr << "Usage: vespra-vst3-host-check MODULE NOTES OUTPUT.wav [REFERENCE.wav]" << std::endl;
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI framework;
    const auto argument = [&] (int i)
    { return i < argc ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[i]) : juce::File(); };
    const auto module = argument (1);

    Checks checks;
    checkDescription (checks, module);

    juce::String error;
    auto instrument = Instrument::loadVst3 (module, sampleRate, blockSize, error);
    checks.expect (instrument != nullptr, "loaded " + error);
    if (instrument != nullptr)
    {
        const int own = ownParameterCount (instrument->processor());
        checks.expect (own == Vespra::numParams && own == 138, juce::String (own) + " parameters of its own");
        checkRender (checks, *instrument, argument (2), argument (3), argument (4));
    }

    std::cout << (checks.failed == 0 ? "VST3 host check: all passed" : "VST3 host check: " + juce::String (checks.failed) + " FAILED") << std::endl;
    return checks.failed == 0 ? 0 : 1;
}
