// Writes the seeds of the state, patch and vst3 corpora: a few small real
// state blocks (default state; changed parameters, program name and trim; a
// mono and a stereo sample; a sample known only by its path), the patch files
// of the first two, and the built plug-in's component state of the first two.
// Run: vespra_make_corpus tests/fuzz/corpus

#include "HostedVespra.h"
#include "ParamLookup.h"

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

void write (VespraProcessor& processor, const juce::File& corpus, const juce::String& name)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    corpus.getChildFile ("state").getChildFile (name + ".state").replaceWithData (block.getData(), block.getSize());
    processor.savePatchFile (corpus.getChildFile ("patch").getChildFile (name + ".vespra"));

    if (auto plugIn = VespraTest::hostedVespra())
    {
        const auto hostState = VespraTest::hostStateAround (block);
        plugIn->setStateInformation (hostState.getData(), (int) hostState.getSize());
        const auto component = VespraTest::savedComponent (*plugIn);
        corpus.getChildFile ("vst3").getChildFile (name + ".component").replaceWithData (component.getData(), component.getSize());
    }
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: vespra_make_corpus <corpus folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI framework;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    for (const auto* kind : { "state", "patch", "vst3" })
        folder.getChildFile (kind).createDirectory();

    VespraProcessor processor;
    write (processor, folder, "default");

    processor.setParameterValue (VespraTest::paramIndex ("harm3"), 7.25f);
    processor.setParameterValue (VespraTest::paramIndex ("smpFormants"), 0.0f);
    processor.changeProgramName (0, juce::CharPointer_UTF8 ("Pad <&> \"\xc3\xa9\""));
    processor.setTrim (2.5f);
    write (processor, folder, "changed");

    processor.setSample (shortSample (1, "mono"));
    write (processor, folder, "mono-sample");

    auto stereo = shortSample (2, "stereo");
    stereo->path = "/tmp/vespra-missing.wav";
    processor.setSample (stereo);
    write (processor, folder, "stereo-sample");

    // A sample longer than 60 s travels by path only.
    Vespra::SampleData::Ptr tooLong (new Vespra::SampleData());
    tooLong->sampleRate = 10.0;
    tooLong->buffer.setSize (1, 700);
    tooLong->buffer.clear();
    tooLong->name = "long";
    tooLong->path = "/tmp/vespra-long.wav";
    processor.setSample (tooLong);
    write (processor, folder, "path-only");

    processor.setSample (nullptr);
    return 0;
}
