#pragma once

#include <vector>

namespace Vespra
{
/** Tempo-synced stereo echo: two delay lines that crossfade on a time jump. */
struct Echo
{
    struct Line
    {
        std::vector<float> buffer;
        int writeIndex = 0;
        float currentDelay = -1.0f; // -1: unset
        float gain = 1.0f;
        bool fading = false;

        void prepare (double sampleRate);
    };

    Line left, right;
    double sampleRate = 44100.0;
    float onGain = 1.0f; // glides toward the Echo On switch; never reset

    /** Sizes both lines for 2 s and clears them (message thread, before audio runs). */
    void prepare (double newSampleRate);
};
} // namespace Vespra
