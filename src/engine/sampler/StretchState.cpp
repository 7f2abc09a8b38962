#include "StretchState.h"

#include "../Settings.h"
#include "SampleData.h"

#include <algorithm>

namespace Vespra
{
NaturalSource NaturalSource::of (const Settings& settings, const SampleData& sample, double outputRate) noexcept
{
    const SampleReader reader (sample);
    return { reader, SampleRegion::of (settings, reader.numFrames()), sample.sampleRate / outputRate };
}

void StretchState::prepare (double sampleRate)
{
    // Prepared for this rate already (a host changing the block size): the
    // stretcher, its buffers and tables stay, and only its history goes,
    // which is all that a fresh preparation and warm-up would leave.
    if (sampleRate == preparedRate)
    {
        stretcher.reset();
        carrierDelay.reset();
        return;
    }
    preparedRate = 0; // until this preparation has come through
    stretcher.prepare (2, (float) sampleRate);

    // Room for the longest call: a latency's frames at note-on.
    const auto size = (size_t) (std::max ({ inputLatency(), outputLatency(), tailMargin }) + tailMargin);
    for (auto* buffer : { &inL, &inR, &outL, &outR, &spareL, &spareR })
        buffer->assign (size, 0.0f);
    inputs[0] = inL.data();
    inputs[1] = inR.data();
    outputs[0] = outL.data();
    outputs[1] = outR.data();
    spares[0] = spareL.data();
    spares[1] = spareR.data();
    carrierDelay.reset();

    warmUp();
    preparedRate = sampleRate;
}

void StretchState::warmUp() noexcept
{
    // One transform of silence touches every buffer and table of the
    // stretcher before the first note needs them: a latency's frames and one
    // more bring exactly one transform, wherever the interval phase puts it.
    stretcher.reset();
    stretcher.seek (inputs, inputLatency(), 1.0);
    stretcher.process (inputs, 1, spares, 1);
    stretcher.reset();
}

void StretchState::reset() noexcept
{
    stretcher.reset();
    ended = false;
    carrierDelay.reset();
}

void StretchState::setPitch (float transposeFactor, bool keepFormants) noexcept
{
    stretcher.setTransposeFactor (transposeFactor);
    stretcher.setFormantFactor (1.0f, keepFormants);
}

void StretchState::prime (const NaturalSource& source, double position, int direction) noexcept
{
    readPos = position;
    readDir = direction;
    readNatural (source, inputLatency());
    stretcher.seek (inputs, inputLatency(), 1.0);
    readNatural (source, outputLatency());
    stretcher.process (inputs, outputLatency(), spares, outputLatency());
}

void StretchState::recordPriming (const NaturalSource& source, double position, int direction, PrimingInput& input, Stretcher::Analyses& analyses)
{
    // The reads and calls of prime, in the same pieces, so that every value
    // comes out the same.
    const int hop = inputLatency(), rest = outputLatency();
    input.left.assign ((size_t) (hop + rest), 0.0f);
    input.right.assign ((size_t) (hop + rest), 0.0f);
    analyses.prepare (stretcher, (hop + rest) / std::max (hop, 1) + 2);
    reset();
    readPos = position;
    readDir = direction;
    stretcher.record (&analyses);
    readNatural (source, hop);
    std::copy_n (inL.begin(), hop, input.left.begin());
    std::copy_n (inR.begin(), hop, input.right.begin());
    stretcher.seek (inputs, hop, 1.0);
    readNatural (source, rest);
    std::copy_n (inL.begin(), rest, input.left.begin() + hop);
    std::copy_n (inR.begin(), rest, input.right.begin() + hop);
    stretcher.process (inputs, rest, spares, rest);
    stretcher.record (nullptr);
    input.readPos = readPos;
    input.readDir = readDir;
    input.tailCountdown = tailCountdown;
    input.ended = ended;
}

void StretchState::primeFrom (const PrimingInput& input, const Stretcher::Analyses& analyses) noexcept
{
    const int hop = inputLatency(), rest = outputLatency();
    const float* seekFrames[]{ input.left.data(), input.right.data() };
    const float* restFrames[]{ input.left.data() + hop, input.right.data() + hop };
    stretcher.replay (&analyses);
    stretcher.seek (seekFrames, hop, 1.0);
    stretcher.process (restFrames, rest, spares, rest);
    stretcher.replay (nullptr);
    readPos = input.readPos;
    readDir = input.readDir;
    ended = input.ended;
    if (ended)
        tailCountdown = input.tailCountdown;
}

bool StretchState::process (const NaturalSource& source, int n) noexcept
{
    readNatural (source, n);
    stretcher.process (inputs, n, outputs, n);
    if (!ended)
        return true;
    fadeOutTail (n);
    tailCountdown -= n;
    return tailCountdown > 0;
}

void StretchState::fadeOutTail (int n) noexcept
{
    // The part stops at the first slice whose countdown runs out within it,
    // so its last frame may fall anywhere in the last longestSlice + 1 frames
    // of the countdown; by then the output has faded out linearly. The fade
    // takes the stretcher's smear of the sample's end and the last few
    // frames of the sample itself.
    for (int i = 0; i < n; ++i)
    {
        const int left = tailCountdown - i - (longestSlice + 1);
        if (left < fadeFrames)
        {
            const float gain = (float) std::max (left, 0) / (float) fadeFrames;
            outL[(size_t) i] *= gain;
            outR[(size_t) i] *= gain;
        }
    }
}

void StretchState::readNatural (const NaturalSource& source, int n) noexcept
{
    // Runs of frames that meet neither an end of the region nor an edge of
    // the sample are read in one go; the frames around them one by one.
    // After the end the stretcher is fed silence, so that what it still
    // holds of the sample comes out.
    for (int i = 0; i < n;)
    {
        if (ended)
        {
            std::fill (inL.begin() + i, inL.begin() + n, 0.0f);
            std::fill (inR.begin() + i, inR.begin() + n, 0.0f);
            return;
        }
        const int run = clearRun (source, n - i);
        if (run > 0)
        {
            readPos = source.reader.readRun (readPos, readDir * source.step, run, inL.data() + i, inR.data() + i);
            i += run;
        }
        else
            readFrame (source, i++);
    }
}

int StretchState::clearRun (const NaturalSource& source, int wanted) const noexcept
{
    // One frame is kept in hand against the rounding of the running sum.
    const double lowest = std::max (source.region.lo, 1.0);
    const double highest = std::min (source.region.hi, source.reader.numFrames() - 3.0);
    if (!(readPos >= lowest && readPos <= highest))
        return 0;
    const double room = readDir > 0 ? highest - readPos : readPos - lowest;
    return (int) std::clamp (std::floor (room / source.step) - 1.0, 0.0, (double) wanted);
}

void StretchState::readFrame (const NaturalSource& source, int i) noexcept
{
    const StereoValue frame = source.reader.frameAt (readPos);
    inL[(size_t) i] = frame.left;
    inR[(size_t) i] = frame.right;
    readPos += readDir * source.step;
    if (!source.region.keepInside (readPos, readDir))
    {
        ended = true;
        tailCountdown = tailFrames();
    }
}
} // namespace Vespra
