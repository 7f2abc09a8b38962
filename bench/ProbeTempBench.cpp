/*
 * Times the sampler's note-on with Keep Length on, for five notes over ten seconds of noisy stereo
 * sawtooth. The benchmark loop covers noteOn alone; a separate pass after it, clocked by hand,
 * adds the first slice and reports through a counter.
 */
#include "engine/sampler/SamplerPart.h"
#include "engine/sampler/StretchState.h"
#include "SampleFiles.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <chrono>
#include <cstdio>
namespace {
void BM_ProbePriming (benchmark::State& state)
{
    Vespra::SampleData::Ptr sample (new Vespra::SampleData());
    sample->sampleRate = 48000;
    sample->buffer.setSize (2, 480000);
    // The fixed seed gives each run the same noise, so timings stay comparable.
    juce::Random noise (11);
    for (int i = 0; i < 480000; ++i)
    {
        const double cycles = 110.0 * i / 48000.0;
        // Frame 600 is 1.375 cycles in, so the fraction 0.375 gives -0.075.
        const float saw = 0.6f * (float) (cycles - std::floor (cycles)) - 0.3f;
        sample->buffer.setSample (0, i, saw + 0.02f * (noise.nextFloat() - 0.5f));
        sample->buffer.setSample (1, i, 0.8f * saw + 0.02f * (noise.nextFloat() - 0.5f));
    }
    Vespra::StretchState stretch; stretch.prepare (48000);
    Vespra::SamplerPart part (stretch);
    Vespra::Settings s; s.sample = sample.get(); s.smpKeepLength = true; s.smpLoop = 1;
    float seq[3]{};
    const int note = (int) state.range (0);
    for (auto _ : state)
        part.noteOn (s, { note, seq, 48000.0 });
    state.counters["first slice us"] = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < 100; ++k) { part.noteOn (s, { note, seq, 48000.0 }); part.startSlice (s, { note, seq, 48000.0 }, 32); }
    auto t1 = std::chrono::steady_clock::now();
    // Mean of the 100 rounds: 0.05 s in total would read as 500.
    state.counters["noteOnPlusFirstSliceUs"] = std::chrono::duration<double> (t1 - t0).count() / 100 * 1e6;
}
BENCHMARK (BM_ProbePriming)->Arg (36)->Arg (48)->Arg (60)->Arg (72)->Arg (79)->Unit (benchmark::kMicrosecond);
}
