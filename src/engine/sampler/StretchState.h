#pragma once

#include "../stretch/Stretcher.h"
#include "CarrierDelay.h"
#include "SampleReader.h"
#include "SampleRegion.h"

#include <vector>

namespace Vespra
{
/** The sample as a Keep Length note feeds it to the stretcher: read at its
    natural rate (step sample frames per output frame) inside its region. */
struct NaturalSource
{
    SampleReader reader;
    SampleRegion region;
    double step = 1;

    /** The sample within the settings' region, read for output at outputRate. */
    static NaturalSource of (const Settings& settings, const SampleData& sample, double outputRate) noexcept;
};

/** What a note-on's priming reads, and where the reading stands after it:
    the same for every note of one sample, region, start and direction. */
struct PrimingInput
{
    std::vector<float> left, right;
    double readPos = 0;
    int readDir = 1;
    int tailCountdown = 0;
    bool ended = false;
};

/** Stretches the sample for a voice's Keep Length notes: reads it at its
    natural rate and passes it through the stretcher, which transposes it to
    the note's pitch and keeps its length. Holds the stretcher, its buffers
    and the natural-rate read state. The note-on primes the stretcher
    with the sample's first frames so that its first output frame is the
    sample's start; each slice then feeds as many frames as it takes, and after
    the region has been read through (Loop Off) the stretcher is fed silence
    until its delayed output has played out, fading out over its last frames.
    Everything is sized in prepare, so the audio thread never allocates for it. */
class StretchState
{
public:
    /** Prepares the stretcher for a rate, sizes every buffer and warms the
        stretcher up on silence. Runs where prepareToPlay runs, never beside
        the audio thread. */
    void prepare (double sampleRate);

    /** Where the stretcher's intervals fall after a reset, as a share of
        one (see Stretcher::setIntervalPhase). Before prepare. */
    void setIntervalPhase (double share) noexcept { stretcher.setIntervalPhase (share); }

    int inputLatency() const noexcept { return stretcher.inputLatency(); }
    int outputLatency() const noexcept { return stretcher.outputLatency(); }

    /** Frames still taken from the stretcher once the reading has ended. */
    int tailFrames() const noexcept { return inputLatency() + outputLatency() + tailMargin; }

    /** Note-on, first: forgets all earlier input, the end of the last
        reading and the Carrier delay line. */
    void reset() noexcept;

    /** Transpose factor and formant compensation; they act from the
        stretcher's next interval. */
    void setPitch (float transposeFactor, bool keepFormants) noexcept;

    /** Note-on priming, reading from position in direction (+1 or -1): the
        input latency's frames as history, the output latency's frames
        processed and their output thrown away. */
    void prime (const NaturalSource& source, double position, int direction) noexcept;

    /** Primes as prime would from the same start, but records the input
        and the stretcher's analyses of it instead of priming a note: for a
        scratch state away from the audio thread (allocates). */
    void recordPriming (const NaturalSource& source, double position, int direction, PrimingInput& input, Stretcher::Analyses& analyses);

    /** Primes from a recorded priming, whose stretcher stood at this one's
        interval phase and rate: the same, bit for bit, as prime from the
        recorded start, at any pitch, without reading or analysing. */
    void primeFrom (const PrimingInput& input, const Stretcher::Analyses& analyses) noexcept;

    double intervalPhase() const noexcept { return stretcher.intervalPhaseShare(); }

    /** One slice: reads n (1..longestSlice) natural-rate frames and takes n
        output frames. Returns false once the tail after the end has played out. */
    bool process (const NaturalSource& source, int n) noexcept;

    /** Output frame i of the current slice. */
    StereoValue output (int i) const noexcept { return { outL[(size_t) i], outR[(size_t) i] }; }

    CarrierDelay carrierDelay;

    double readPos = 0; // sample frames, at the natural rate
    int readDir = 1;
    int tailCountdown = 0; // frames still to take after the end
    bool ended = false; // the region has been read through with Loop Off

private:
    static constexpr int tailMargin = 64;
    static constexpr int longestSlice = 32; // frames that process takes at most
    static constexpr int fadeFrames = 128; // 2.9 ms at 44.1 kHz

    void readNatural (const NaturalSource& source, int n) noexcept;
    int clearRun (const NaturalSource& source, int wanted) const noexcept;
    void readFrame (const NaturalSource& source, int i) noexcept;
    void fadeOutTail (int n) noexcept;
    void warmUp() noexcept;

    Stretcher stretcher;
    double preparedRate = 0; // none yet
    std::vector<float> inL, inR, outL, outR, spareL, spareR;
    const float* inputs[2]{};
    float* outputs[2]{};
    float* spares[2]{};
};
} // namespace Vespra
