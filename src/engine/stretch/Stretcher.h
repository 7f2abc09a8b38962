#pragma once

#include "AttackGuard.h"
#include "RealFft.h"
#include "SpectralShifter.h"
#include "StretchWindows.h"

#include <vector>

namespace Vespra
{
/** Pitch shifter with the length kept, for the sampler's Keep Length mode:
    a short-time Fourier transform of 0.12 s Hann windows every 0.03 s,
    zero-padded to a power of two, whose frames SpectralShifter transposes
    before they are added back together. The frames are zero-phase (centred
    on the transform's first sample), so the transposed output keeps the
    input's timing: every output frame belongs to the input frame exactly
    inputLatency() + outputLatency() frames earlier, at any transpose factor.
    Channels that carry the same frames (a mono sample on two) are
    transformed once. prepare allocates and plans; nothing else
    allocates. After prepare every call comes from one thread at a time
    (the audio thread). */
class Stretcher
{
public:
    /** What the transforms of a stretch of input take from it alone, before
        any transposition: each frame's spectra and its energy over time. The
        same input gives the same analyses at any transpose factor, so they
        can be worked out once, away from the audio thread, and shared by
        stretchers whose intervals stand where the recording one's did. */
    class Analyses
    {
    public:
        /** Room for numFrames frames of a prepared stretcher (allocates). */
        void prepare (const Stretcher& stretcher, int numFrames);

    private:
        friend class Stretcher;
        std::vector<FftBins> spectra; // frame by frame, channel by channel
        std::vector<float> energies; // the attack guard's input energies, in the same order
        int capacity = 0, count = 0, channels = 0, bins = 0, segments = 0;
    };

    /** The default preset for a rate: a block of int (0.12 rate) and an
        interval of int (0.03 rate) frames. Not while audio runs. */
    void prepare (int channels, float sampleRate);

    /** Frames that seek takes before the first process call (the interval). */
    int inputLatency() const noexcept { return hopSize; }

    /** Frames whose output belongs to the time before the seek's input. */
    int outputLatency() const noexcept { return blockSize - hopSize; }

    /** Forgets all input and output. */
    void reset() noexcept;

    /** Takes input without giving output; only a playback rate of 1 (the
        input at its natural rate) is supported. */
    void seek (const float* const* inputs, int numFrames, double playbackRate) noexcept;

    /** Takes numInputFrames and gives as many output frames, transposed. The
        two counts must be equal; any count from 1 up. */
    void process (const float* const* inputs, int numInputFrames, float* const* outputs, int numOutputFrames) noexcept;

    /** Frequency factor, limited to 2^-6 .. 2^6; takes effect at the next interval. */
    void setTransposeFactor (float factor) noexcept;

    /** compensate keeps the spectral envelope (formants) in place, moved by
        factor, while the partials are transposed; without it the envelope
        moves with the partials (and by factor). Takes effect at the next interval. */
    void setFormantFactor (float factor, bool compensate) noexcept;

    /** Where in its interval the stretcher stands after a reset, as a share
        of the interval (0 up to 1). The delay stays the same; stretchers
        reset together but given different shares transform their frames in
        different calls, so that their costs do not fall into one. Not while
        audio runs. */
    void setIntervalPhase (double share) noexcept;

    /** From now on each transform stores its input analyses in analyses
        while there is room; nullptr stops. Not on the audio thread. */
    void record (Analyses* analyses) noexcept;

    /** From now on the transforms take their input analyses from analyses,
        as recorded, instead of working them out, while the recorded ones
        last; nullptr stops. The input given must be the recorded input, from
        the same reset, interval phase and rate: the output is then the same,
        bit for bit, whatever the transposition. */
    void replay (const Analyses* analyses) noexcept;

    double intervalPhaseShare() const noexcept { return intervalPhase; }

private:
    void run (const float* const* inputs, float* const* outputs, int numFrames) noexcept;
    void transformFrame() noexcept;
    void takeInput (int channel, const float* input, int count) noexcept;
    void giveOutput (int channel, float* output, int count) const noexcept;
    void countIdenticalFrames (const float* const* inputs, int from, int count) noexcept;
    void analyseChannel (int channel) noexcept;
    void analyseInput (int channel) noexcept;
    void synthesiseChannel (int channel) noexcept;
    void addFrameOutput (int channel, const float* in) noexcept;
    void addWindowed (const float* in, float* sum, int from, int count) const noexcept;

    int numChannels = 0;
    int blockSize = 0, hopSize = 0, fftSize = 0;
    int centre = 0; // the window's sample that lands on the transform's first
    int framesSinceTransform = 0; // frames taken since the last transform, 0 .. hopSize
    double intervalPhase = 0; // share of the interval that counts as taken at a reset
    int phaseFrames = 0; // the same in frames, where framesSinceTransform starts after a reset
    int identicalFrames = 0; // latest input frames in which every channel equals the first, up to blockSize
    std::shared_ptr<const StretchWindows> windows;
    // Rings of blockSize frames: per channel the last blockSize input frames
    // from historyStart on (stored twice over, so the window is one piece),
    // and the overlap-added output, still being summed, from overlapAddStart on.
    std::vector<std::vector<float>> history, overlapAdd;
    int historyStart = 0, overlapAddStart = 0;
    RealFft fft;
    FftReals frame; // a channel's analysed frame, in the transform's order
    std::vector<FftReals> synthesised; // per channel, the transposed frame in the transform's order
    AttackGuard guard;
    FftBins shiftedBins;
    SpectralShifter shifter;
    Analyses* recording = nullptr;
    const Analyses* replaying = nullptr;
    int analysedFrames = 0; // transforms since record or replay began
    float transpose = 1, formantFactor = 1;
    bool compensateFormants = false;
};
} // namespace Vespra
