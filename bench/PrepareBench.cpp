// prepareToPlay as a host meets it, at 44.1, 48, 96 and 192 kHz in 512-frame
// blocks: the first call of a new instance in a process whose FFT planner
// has nothing from earlier plans (as when the host starts), with no sample
// or with a sample played in Keep Length, and a call repeated on a prepared
// instance (a rate or block size change). A host stalls for as long as it
// runs. Run on one core:
//   taskset -c 2 build/bench/VespraBench --benchmark_filter=Prepare

#include "ParamIndex.h"
#include "PluginProcessor.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <memory>

namespace
{
constexpr int blockSize = 512;

double rateOf (const benchmark::State& state)
{
    return (double) state.range (0) * 100.0;
}

// Two seconds of a stereo tone at 44.1 kHz.
Vespra::SampleData::Ptr toneSample()
{
    Vespra::SampleData::Ptr sample = new Vespra::SampleData();
    sample->buffer.setSize (2, 88200);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < sample->buffer.getNumSamples(); ++i)
            sample->buffer.setSample (channel, i, 0.5f * std::sin (0.0627f * (float) i * (float) (channel + 1)));
    return sample;
}

void prepareFirst (benchmark::State& state, bool keepLengthSample)
{
    const double rate = rateOf (state);
    const auto sample = toneSample();
    std::unique_ptr<VespraProcessor> processor;
    for (auto _ : state)
    {
        state.PauseTiming();
        processor.reset();
        // No plan is left, so the planner can start afresh as in a new process.
        fftwf_cleanup();
        processor = std::make_unique<VespraProcessor>();
        if (keepLengthSample)
        {
            processor->setParameterValue (Vespra::ParamIndex::smpKeepLength, 1.0f);
            processor->setSample (sample);
        }
        state.ResumeTiming();
        processor->prepareToPlay (rate, blockSize);
    }
}

void BM_PrepareFirst (benchmark::State& state)
{
    prepareFirst (state, false);
}

void BM_PrepareFirstKeepLength (benchmark::State& state)
{
    prepareFirst (state, true);
}

void BM_PrepareRepeated (benchmark::State& state)
{
    const double rate = rateOf (state);
    VespraProcessor processor;
    processor.prepareToPlay (rate, blockSize);
    for (auto _ : state)
        processor.prepareToPlay (rate, blockSize);
}

void rates (benchmark::internal::Benchmark* bench)
{
    bench->ArgName ("hundredsOfHz")->Arg (441)->Arg (480)->Arg (960)->Arg (1920)->Unit (benchmark::kMillisecond);
}

BENCHMARK (BM_PrepareFirst)->Apply (rates)->Iterations (20);
BENCHMARK (BM_PrepareFirstKeepLength)->Apply (rates)->Iterations (20);
BENCHMARK (BM_PrepareRepeated)->Apply (rates);
} // namespace
