#include "engine/stretch/Stretcher.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr float benchRate = 48000.0f;
constexpr int sliceFrames = 32;
constexpr size_t longestRead = 8192; // frames that one call may read from where it starts

/** Ten seconds of a stereo 110 Hz sawtooth with some noise: many partials
    and noisy regions, as a recorded sample brings; or the same on both
    sides, as a mono sample comes. */
struct BenchInput
{
    std::vector<float> left, right;

    explicit BenchInput (bool mono = false)
    {
        const auto length = (size_t) (10.0f * benchRate);
        std::mt19937 random (3);
        std::normal_distribution<float> noise (0.0f, 0.02f);
        left.resize (length);
        right.resize (length);
        for (size_t i = 0; i < length; ++i)
        {
            const float phase = std::fmod (110.0f * (float) i / benchRate, 1.0f);
            left[i] = 0.3f * (2.0f * phase - 1.0f) + noise (random);
            right[i] = 0.8f * left[i] + noise (random);
        }
        if (mono)
            right = left;
    }

    const float* channels[2]{};

    const float* const* at (size_t frame)
    {
        channels[0] = left.data() + frame % (left.size() - longestRead);
        channels[1] = right.data() + frame % (right.size() - longestRead);
        return channels;
    }
};

std::unique_ptr<Vespra::Stretcher> makeStretcher (bool keepFormants)
{
    auto stretcher = std::make_unique<Vespra::Stretcher>();
    stretcher->prepare (2, benchRate);
    stretcher->setTransposeFactor (1.5f);
    stretcher->setFormantFactor (1.0f, keepFormants);
    return stretcher;
}

/** Keep Length voices in 32-frame slices as the sampler runs them. Args: the
    number of stretchers, formant compensation, a mono input. audioSeconds:
    seconds of audio per second of computing for all of them together. */
void stretcherSlices (benchmark::State& state)
{
    const auto count = (size_t) state.range (0);
    std::vector<std::unique_ptr<Vespra::Stretcher>> stretchers;
    for (size_t i = 0; i < count; ++i)
        stretchers.push_back (makeStretcher (state.range (1) != 0));
    BenchInput input (state.range (2) != 0);
    std::vector<float> outL (sliceFrames), outR (sliceFrames);
    float* outputs[]{ outL.data(), outR.data() };
    size_t frame = 0;
    for (auto _ : state)
    {
        for (auto& stretcher : stretchers)
            stretcher->process (input.at (frame), sliceFrames, outputs, sliceFrames);
        frame += sliceFrames;
        benchmark::DoNotOptimize (outL.data());
    }
    state.counters["audioSeconds"] = benchmark::Counter (sliceFrames / benchRate, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK (stretcherSlices)->ArgsProduct ({ { 1, 8 }, { 0, 1 }, { 0, 1 } })->ArgNames ({ "stretchers", "keepFormants", "mono" })->Unit (benchmark::kMicrosecond);

/** The note-on priming: reset, seek of the input latency and process of the
    output latency into a spare buffer, at an interval phase of 3/8 (four
    transforms). Args: a mono input; the input's analyses replayed from a
    recording, as notes primed from the shared priming take them. */
void stretcherPriming (benchmark::State& state)
{
    auto stretcher = makeStretcher (true);
    stretcher->setIntervalPhase (0.375);
    BenchInput input (state.range (0) != 0);
    const int seekFrames = stretcher->inputLatency(), warmFrames = stretcher->outputLatency();
    std::vector<float> spareL ((size_t) warmFrames), spareR ((size_t) warmFrames);
    float* spare[]{ spareL.data(), spareR.data() };
    const auto prime = [&]
    {
        stretcher->reset();
        stretcher->seek (input.at (0), seekFrames, 1.0);
        stretcher->process (input.at ((size_t) seekFrames), warmFrames, spare, warmFrames);
    };
    Vespra::Stretcher::Analyses analyses;
    analyses.prepare (*stretcher, 6);
    stretcher->record (&analyses);
    prime();
    stretcher->record (nullptr);
    for (auto _ : state)
    {
        stretcher->replay (state.range (1) != 0 ? &analyses : nullptr);
        prime();
        benchmark::DoNotOptimize (spareL.data());
    }
}

BENCHMARK (stretcherPriming)->ArgsProduct ({ { 0, 1 }, { 0, 1 } })->ArgNames ({ "mono", "shared" })->Unit (benchmark::kMicrosecond);
} // namespace
