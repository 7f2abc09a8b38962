// Writes the fuzz corpus: a few small real state blocks (default state; changed
// parameters, program name and trim; a mono and a stereo sample; a sample known
// only by its path). Run: vespra_state_corpus tests/fuzz/corpus

#include "ParamLookup.h"
#include "PluginProcessor.h"

#include <cmath>
#include <iostream>

namespace
{
Vespra::SampleData::Ptr shortSample (int numChannels, const juce::String& name)
{
    Vespra::SampleData::Ptr sample (new Vespra::SampleData());
    sample->sampleRate = 8000.0;
    sample->name = name;
    sample->buffer.setSize (numChannels, 160);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < 160; ++i)
            sample->buffer.setSample (ch, i, 0.5f * (float) std::sin (0.3 * i * (ch + 1)));
    return sample;
}

void write (VespraProcessor& processor, const juce::File& folder, const juce::String& name)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    folder.getChildFile (name).replaceWithData (block.getData(), block.getSize());
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: vespra_state_corpus <folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI framework;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    VespraProcessor processor;
    write (processor, folder, "default.state");

    processor.setParameterValue (VespraTest::paramIndex ("harm3"), 7.25f);
    processor.setParameterValue (VespraTest::paramIndex ("smpFormants"), 0.0f);
    processor.changeProgramName (0, juce::CharPointer_UTF8 ("Pad <&> \"\xc3\xa9\""));
    processor.setTrim (2.5f);
    write (processor, folder, "changed.state");

    processor.setSample (shortSample (1, "mono"));
    write (processor, folder, "mono-sample.state");

    auto stereo = shortSample (2, "stereo");
    stereo->path = "/tmp/vespra-missing.wav";
    processor.setSample (stereo);
    write (processor, folder, "stereo-sample.state");

    // A sample longer than 60 s travels by path only.
    Vespra::SampleData::Ptr tooLong (new Vespra::SampleData());
    tooLong->sampleRate = 10.0;
    tooLong->buffer.setSize (1, 700);
    tooLong->buffer.clear();
    tooLong->name = "long";
    tooLong->path = "/tmp/vespra-long.wav";
    processor.setSample (tooLong);
    write (processor, folder, "path-only.state");

    processor.setSample (nullptr);
    return 0;
}
