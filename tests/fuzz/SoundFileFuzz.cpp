// libFuzzer target: any bytes as a sound file with the extension this target
// is built for (VESPRA_FUZZ_EXTENSION). A file that loads gives at most 60 s
// of one or two channels, every value finite and within +-65536, and a finite
// loudness gain.

#include "FuzzSupport.h"
#include "SampleFiles.h"

#include <cmath>

using namespace VespraFuzz;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const juce::ScopedJuceInitialiser_GUI framework;

    juce::String error;
    const auto sample = Vespra::SampleFiles::load (asFile (data, size, VESPRA_FUZZ_EXTENSION), error);
    if (sample == nullptr)
    {
        require (error.isNotEmpty());
        return 0;
    }

    const auto& buffer = sample->buffer;
    require (buffer.getNumChannels() == 1 || buffer.getNumChannels() == 2);
    require (sample->sampleRate > 0.0 && buffer.getNumSamples() <= (int) std::ceil (60.0 * sample->sampleRate));
    requireWithin (buffer, 65536.0f);

    require (std::isfinite (sample->normGain));
    return 0;
}
