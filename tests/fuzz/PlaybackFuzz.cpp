// libFuzzer target: any bytes as a WAV file loaded into the sampler and played
// as a chord across the keyboard, looping, into both choruses, first in tape
// mode and then in Keep Length. The output stays finite and within +-1.

#include "FuzzSupport.h"
#include "ParamIndex.h"
#include "RenderHelpers.h"

using namespace VespraFuzz;

namespace
{
namespace P = Vespra::ParamIndex;

constexpr int framesPerMode = 4096;

struct Fixture
{
    Fixture()
    {
        using namespace VespraTest;
        muteSources (*processor);
        setParams (*processor, { { P::smpLeft, 10.0f }, { P::smpLeft + 1, 10.0f }, { P::smpLoop, 1.0f } });
    }

    juce::ScopedJuceInitialiser_GUI framework;
    std::unique_ptr<VespraProcessor> processor = VespraTest::makeProcessor();
};

juce::MidiBuffer chordThenSilence()
{
    juce::MidiBuffer midi;
    for (const int note : { 24, 48, 60, 67, 72, 96, 120 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), 0);
    midi.addEvent (juce::MidiMessage::allSoundOff (1), framesPerMode);
    return midi;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static Fixture fixture;
    static const auto midi = chordThenSilence();
    auto& processor = *fixture.processor;

    juce::String error;
    if (!processor.loadSampleFile (asFile (data, size, ".wav"), error))
        return 0;

    for (const float keepLength : { 0.0f, 1.0f })
    {
        processor.setParameterValue (P::smpKeepLength, keepLength);
        requireWithin (VespraTest::render (processor, midi, framesPerMode + 512), 1.0f);
    }
    releaseRetiredSamples (processor);
    return 0;
}
