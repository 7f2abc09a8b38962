#pragma once

#include <vector>

namespace Vespra
{
/** Modulated delay line on one bus (Chorus 1 on bus L, Chorus 2 on bus R). */
struct Chorus
{
    std::vector<float> buffer;
    int writeIndex = 0;
    double sampleRate = 44100.0;
    double lfoPhase = 0.0;
    float smoothedDelay = -1.0f; // -1: unset, the next sample takes the target

    /** Sizes the line for 250 ms and clears it (message thread, before audio runs). */
    void prepare (double newSampleRate);
};
} // namespace Vespra
