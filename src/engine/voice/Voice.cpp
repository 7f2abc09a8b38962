#include "Voice.h"

namespace Vespra
{
void Voice::prepare (double newSampleRate, int index)
{
    sampleRate = newSampleRate;
    active = false;
    gate = false;
    for (auto& e : env)
        e.stop();
    noiseFilter.clear();
    for (auto& t : tones)
        t.clear();
    hasSample = false;
    noise.setSeed (index + 1);
    std::fill (std::begin (pink), std::end (pink), 0.0f);
}
} // namespace Vespra
