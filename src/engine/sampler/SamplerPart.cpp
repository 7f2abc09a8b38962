#include "SamplerPart.h"

#include "SampleData.h"
#include "SharedPriming.h"

#include <algorithm>
#include <cmath>

namespace Vespra
{
namespace
{
    constexpr float octaveLimit = 6.0f; // the rate factor stays within 2^-6 .. 2^6

    /** Frequency factor of the sampler's pitch: Sample Pitch, the note against
        the root key with the bend (key tracking only), and the chosen
        sequencer's offset. */
    double rateFactor (const Settings& settings, const PitchContext& pitch) noexcept
    {
        float octaves = settings.smpPitch;
        if (settings.smpKeyTrack)
            octaves += (float) (pitch.note - settings.smpRoot) / 12.0f + settings.bend;
        if (settings.smpSeq > 0)
            octaves += pitch.seqPitch[settings.smpSeq - 1];
        return std::exp2 ((double) std::clamp (octaves, -octaveLimit, octaveLimit));
    }

    /** A sample with fewer than two frames has nothing to play between. */
    bool isPlayable (const SampleData* sample) noexcept
    {
        return sample != nullptr && sample->buffer.getNumChannels() > 0 && sample->buffer.getNumSamples() >= 2;
    }
} // namespace

void SamplerPart::noteOn (const Settings& settings, const PitchContext& pitch) noexcept
{
    hasSample = isPlayable (settings.sample);
    if (!hasSample)
    {
        keepLength = false;
        return;
    }

    const SampleData& sample = *settings.sample;
    keepLength = settings.smpKeepLength;
    direction = SampleRegion::directionOf (settings);
    samplePos = SampleRegion::startOf (settings, sample.buffer.getNumSamples());

    if (keepLength)
        startStretching (settings, pitch, sample);
}

void SamplerPart::startStretching (const Settings& settings, const PitchContext& pitch, const SampleData& sample) noexcept
{
    stretch.reset();
    stretch.setPitch ((float) rateFactor (settings, pitch), settings.smpFormants);
    // The shared priming of this very start, when there is one, is the same
    // as priming here, without the reading and analysis.
    const auto* shared = settings.priming;
    const auto* analyses = shared != nullptr && shared->key == SharedPriming::keyOf (settings, sample, pitch.sampleRate)
                               ? shared->analysesFor (stretch.intervalPhase())
                               : nullptr;
    if (analyses != nullptr)
        stretch.primeFrom (shared->input, *analyses);
    else
        stretch.prime (NaturalSource::of (settings, sample, pitch.sampleRate), samplePos, direction);
}

void SamplerPart::startSlice (const Settings& settings, const PitchContext& pitch, int n) noexcept
{
    if (!hasSample || settings.sample == nullptr)
        return;
    // A sample published while the note sounds may be too short for either mode.
    if (!isPlayable (settings.sample))
    {
        hasSample = false;
        return;
    }

    const NaturalSource source = NaturalSource::of (settings, *settings.sample, pitch.sampleRate);
    reader = source.reader;
    region = source.region;
    const double rate = rateFactor (settings, pitch);
    sampleStep = rate * source.step;

    if (keepLength)
    {
        stretch.setPitch ((float) rate, settings.smpFormants);
        hasSample = stretch.process (source, n);
    }
}

StereoValue SamplerPart::nextTapeValue() noexcept
{
    // A position far outside the region (the markers moved, another sample
    // came) starts again at its nearer end.
    double readPos = samplePos;
    if (readPos < region.lo - 1.0 || readPos > region.hi + 1.0)
        readPos = readPos < region.lo ? region.lo : std::min (readPos, region.hi);
    lastReadPos = readPos;
    const StereoValue value = reader.frameAt (readPos);

    // The frame just read still plays when the step has passed the end.
    samplePos = readPos + direction * sampleStep;
    if (!region.keepInside (samplePos, direction))
        hasSample = false;
    return value;
}

SampleFrame SamplerPart::playingFrame (const Settings& settings, int i) noexcept
{
    const StereoValue value = keepLength ? stretch.output (i) : nextTapeValue();
    const float gain = settings.normGain;
    lastMono = (value.left + value.right) * 0.5f * gain;
    return { 5.0f * gain * value.left, 5.0f * gain * value.right, lastMono, true };
}

float SamplerPart::carrierValue (const Settings& settings, float depth, float mod1, double carrierInc) noexcept
{
    // Mod 1 moves the read point by up to one carrier period per unit of phase.
    const double periods = carrierInc > 0.0 ? (double) depth * mod1 / carrierInc : 0.0;
    if (keepLength)
        return stretch.carrierDelay.processSample (lastMono, periods);

    // In tape mode the read ignores the region; the reader holds any
    // position, however far the modulation throws it, inside the sample.
    const StereoValue value = reader.frameAt (lastReadPos + periods * sampleStep);
    return (value.left + value.right) * 0.5f * settings.normGain;
}
} // namespace Vespra
