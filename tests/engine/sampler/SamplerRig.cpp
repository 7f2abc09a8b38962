/*
 * Builds test samples and plays them through one sampler part. A note-on passes the settings and
 * the current pitch to the part; rendering then cuts the requested length into slices, starts each
 * one, and pulls its frames in order. Rendering into an output and rendering for its side effects
 * share that loop and differ only in what they do with a frame. Settings and pitch are read afresh
 * for each slice, so a test can change them while a note sounds.
 */
#include "SamplerRig.h"

#include <algorithm>

namespace VespraTest
{
Vespra::SampleData::Ptr sampleOf (const std::vector<std::vector<float>>& channels, double sampleRate)
{
    Vespra::SampleData::Ptr sample (new Vespra::SampleData());
    sample->sampleRate = sampleRate;
    sample->name = "test";
    // The first channel sets the length, so no later channel may be longer; no channels give an
    // empty buffer.
    const int numFrames = channels.empty() ? 0 : (int) channels[0].size();
    sample->buffer.setSize ((int) channels.size(), numFrames);
    for (int ch = 0; ch < (int) channels.size(); ++ch)
        std::copy (channels[(size_t) ch].begin(), channels[(size_t) ch].end(), sample->buffer.getWritePointer (ch));
    return sample;
}

Vespra::SampleData::Ptr rampSample (int numFrames)
{
    std::vector<float> ramp ((size_t) numFrames);
    // Dividing by the frame count keeps the ramp below 1: four frames hold 0, 0.25, 0.5 and 0.75.
    for (int k = 0; k < numFrames; ++k)
        ramp[(size_t) k] = (float) k / (float) numFrames;
    return sampleOf ({ ramp });
}

SamplerRig::SamplerRig (Vespra::SampleData::Ptr sampleToPlay, double rate)
    : sample (std::move (sampleToPlay)), sampleRate (rate), stretch (std::make_unique<Vespra::StretchState>()), sampler (*stretch)
{
    stretch->prepare (rate);
    settings.sampleRate = rate;
    // The settings hold a bare pointer, which the rig's own sample member keeps alive; the
    // parameter has been moved from by now.
    settings.sample = sample.get();
}

void SamplerRig::noteOn (int newNote)
{
    note = newNote;
    sampler.noteOn (settings, pitchContext());
}

template <typename Take>
void SamplerRig::renderSlices (int numFrames, const CarrierDrive* carrier, Take&& take)
{
    constexpr int sliceFrames = 32;
    for (int start = 0; start < numFrames; start += sliceFrames)
    {
        // The last slice may be short: 100 frames render as 32, 32, 32 and 4.
        const int n = std::min (sliceFrames, numFrames - start);
        // Runs ahead of startSlice, so what it changes already counts for this slice.
        if (beforeSlice)
            beforeSlice (start);
        sampler.startSlice (settings, pitchContext(), n);
        for (int i = 0; i < n; ++i)
        {
            const auto frame = sampler.nextFrame (settings, i);
            // The carrier is read only after its frame has been rendered and found playing; other
            // frames get 0.
            const bool drives = carrier != nullptr && frame.playing;
            take (start + i, frame, drives ? sampler.carrierValue (settings, carrier->depth, carrier->mod1, carrier->carrierInc) : 0.0f);
        }
    }
}

SamplerOutput SamplerRig::render (int numFrames, const CarrierDrive* carrier)
{
    SamplerOutput out;
    // Sized up front because the callback writes by index.
    for (auto* channel : { &out.left, &out.right, &out.mono, &out.carrier })
        channel->resize ((size_t) numFrames);
    renderSlices (numFrames, carrier, [&out] (int at, const Vespra::SampleFrame& frame, float carrierValue)
                  {
                      out.left[(size_t) at] = frame.left;
                      out.right[(size_t) at] = frame.right;
                      out.mono[(size_t) at] = frame.mono;
                      out.carrier[(size_t) at] = carrierValue;
                      out.playingFrames += frame.playing ? 1 : 0; });
    return out;
}

void SamplerRig::run (int numFrames, const CarrierDrive* carrier)
{
    renderSlices (numFrames, carrier, [] (int, const Vespra::SampleFrame&, float) {});
}

SamplerOutput SamplerRig::play (int newNote, int numFrames)
{
    noteOn (newNote);
    return render (numFrames);
}
} // namespace VespraTest
