#pragma once

#include "SampleFiles.h"
#include "engine/Settings.h"
#include "engine/sampler/SamplerPart.h"
#include "engine/sampler/StretchState.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace VespraTest
{
/** A sample from its channels' frames (one or two channels). */
Vespra::SampleData::Ptr sampleOf (const std::vector<std::vector<float>>& channels, double sampleRate = 44100.0);

/** A mono sample whose frame k holds k / numFrames: a read shows where it was made. */
Vespra::SampleData::Ptr rampSample (int numFrames);

/** A parameterised test's name from its case's name field. */
struct NameOfCase
{
    template <typename Info>
    std::string operator() (const Info& caseInfo) const
    {
        return caseInfo.param.name;
    }
};

/** What the sampler part gave, frame by frame. */
struct SamplerOutput
{
    std::vector<float> left, right, mono, carrier;
    int playingFrames = 0; // frames for which the part played
};

/** The Carrier route's inputs for every frame. */
struct CarrierDrive
{
    float depth = 0; // FM Depth / 10
    float mod1 = 0; // Mod 1's value
    double carrierInc = 0.01; // cycles per sample
};

/** One voice's sampler part with its own stretcher, rendered as the voice
    renders it: slices of 32 frames, startSlice first, then the frames. */
class SamplerRig
{
public:
    explicit SamplerRig (Vespra::SampleData::Ptr sample, double sampleRate = 44100.0);

    /** The settings of a plain sampler: the whole sample once, forward, key
        tracking from root 60, no normalisation. */
    Vespra::Settings settings;
    float seqPitch[3]{};
    int note = 60;

    /** Called before each slice with the frame it starts at. */
    std::function<void (int frame)> beforeSlice;

    void noteOn (int newNote);
    void noteOn() { noteOn (note); }

    SamplerOutput render (int numFrames, const CarrierDrive* carrier = nullptr);

    /** Renders like render, keeping nothing: allocates nothing itself. */
    void run (int numFrames, const CarrierDrive* carrier = nullptr);

    /** Note-on at the note, then numFrames rendered. */
    SamplerOutput play (int newNote, int numFrames);

    Vespra::StretchState& stretchState() { return *stretch; }
    Vespra::SamplerPart& part() { return sampler; }

private:
    Vespra::PitchContext pitchContext() const { return { note, seqPitch, sampleRate }; }

    /** Renders in slices and hands each frame, with its carrier value, to take. */
    template <typename Take>
    void renderSlices (int numFrames, const CarrierDrive* carrier, Take&& take);

    Vespra::SampleData::Ptr sample;
    double sampleRate;
    std::unique_ptr<Vespra::StretchState> stretch;
    Vespra::SamplerPart sampler;
};
} // namespace VespraTest
