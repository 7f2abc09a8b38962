// prepareToPlay as a host meets it, at 44.1, 48, 96 and 192 kHz in 512-frame
// blocks: the first call of a new instance in a process whose FFT planner
// has nothing from earlier plans (as when the host starts), and a call
// repeated on a prepared instance (a rate or block size change). A host
// stalls for as long as it runs. Run on one core:
//   taskset -c 2 build/bench/VespraBench --benchmark_filter=Prepare

#include "PluginProcessor.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <memory>

namespace
{
constexpr int blockSize = 512;

double rateOf (const benchmark::State& state)
{
    return (double) state.range (0) * 100.0;
}

void BM_PrepareFirst (benchmark::State& state)
{
    const double rate = rateOf (state);
    std::unique_ptr<VespraProcessor> processor;
    for (auto _ : state)
    {
        state.PauseTiming();
        processor.reset();
        // No plan is left, so the planner can start afresh as in a new process.
        fftwf_cleanup();
        processor = std::make_unique<VespraProcessor>();
        state.ResumeTiming();
        processor->prepareToPlay (rate, blockSize);
    }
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
BENCHMARK (BM_PrepareRepeated)->Apply (rates);
} // namespace
