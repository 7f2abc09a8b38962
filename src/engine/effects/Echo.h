#pragma once

#include <vector>

namespace Vespra
{
/** The divisor of a bar for an echo time choice ("1/16 bar" .. "4 bars");
    the index is clamped to 0..7. */
float echoBars (int index) noexcept;

/** Tempo-synced stereo echo: two feedback delay lines that glide through small
    time changes and crossfade through an emptied line on larger ones, a
    switchable wet mix and a width control that crosses the sides. Audio thread
    only, apart from prepare. */
class Echo
{
public:
    /** One block's settings, in the parameters' display units. */
    struct Settings
    {
        int timeL = 0, timeR = 0; // time choice indices, see echoBars
        float repeatL = 0.0f, repeatR = 0.0f; // feedback in tenths, 0..8
        float amountL = 0.0f, amountR = 0.0f; // wet level in tenths, 0..10
        float width = 0.0f; // 0 sides apart .. 10 each side fully into the other
        bool on = true;
    };

    /** One delay line. A jump of its delay by more than 3 % fades the line out,
        empties it and fades back in at the new delay; smaller changes glide. */
    class Line
    {
    public:
        /** Sizes the line for 2 s plus a margin and clears it (never while audio runs). */
        void prepare (double newSampleRate);

        /** Empties the line and forgets its delay; the write position stays. */
        void reset();

        /** n samples of input through the line, its output into wet. targetDelay
            is in samples, smoothing the glide coefficient, fadeStep the
            crossfade's gain change per sample. */
        void process (const float* input, float* wet, int n, float targetDelay, float feedback, float smoothing, float fadeStep);

        /** Once per block: resets the line when a value written since the last
            call, its delay or its gain is not finite, so that nothing
            non-finite circulates in it. */
        void resetIfNotFinite();

    private:
        void forgetDelay();

        std::vector<float> buffer;
        int writeIndex = 0;
        float currentDelay = -1.0f; // samples; -1: unset
        float gain = 1.0f; // crossfade gain, 0..1
        bool fading = false; // a jump is under way: the gain is falling
        float written = 0.0f; // sum of what went into the line since resetIfNotFinite
    };

    /** Sizes both lines for the rate and clears them; the on-gain keeps its value. */
    void prepare (double newSampleRate);

    /** Empties both lines; the on-gain and the write positions stay. */
    void reset();

    /** Processes both buses in place. tempo is in beats per minute. A line or
        gain that has taken a non-finite value by the end of the call is reset. */
    void process (float* left, float* right, int numSamples, const Settings& settings, double tempo);

private:
    static constexpr int maxChunk = 64; // samples of both lines' output kept at once

    Line leftLine, rightLine;
    double sampleRate = 44100.0;
    float onGain = 1.0f; // glides toward the on switch; set once, never reset
};
} // namespace Vespra
