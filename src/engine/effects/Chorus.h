#pragma once

#include <vector>

namespace Vespra
{
/** Chorus on one bus: a delay line whose delay a sine LFO sweeps above a base
    delay, with feedback and a dry/wet mix (Chorus 1 on bus L, Chorus 2 on
    bus R). Audio thread only, apart from prepare. */
class Chorus
{
public:
    /** One block's settings, in the parameters' display units. */
    struct Settings
    {
        float rate = -8.0f; // LFO rate: 440 * 2^(rate - 5) Hz
        float sweep = 0.0f; // LFO depth, 0..10
        float tone = 1.0f; // base delay in fifths of a millisecond, 1..10
        float feedback = 0.0f; // 0..9, tenths of the wet signal fed back
        float mix = 0.0f; // "Depth": 0 dry .. 10 wet only
        int type = 0; // 0 Hi, 1 Lo, 2 Lo+: the sweep's range
    };

    /** Sizes the line for 250 ms and clears everything (never while audio runs). */
    void prepare (double newSampleRate);

    /** Empties the line and restarts the LFO; the write position stays. */
    void reset();

    /** Processes one bus in place. A line, LFO or delay that has taken a
        non-finite value by the end of the call is reset. */
    void process (float* samples, int numSamples, const Settings& settings);

private:
    static constexpr int maxChunk = 64; // samples whose LFO values are worked out together

    std::vector<float> buffer;
    int writeIndex = 0;
    double sampleRate = 44100.0;
    double lfoPhase = 0.0; // cycles, 0 <= phase < 1
    float smoothedDelay = -1.0f; // samples; -1: unset, the next sample takes the target
};
} // namespace Vespra
