// The engine's cost on one core at 48 kHz in 256-frame blocks: the real-time
// factor with 0, 1 and 8 held voices of a patch that keeps all three
// oscillators, both choruses and the echo busy, the cost of one voice, and
// the worst single block. Run on one core:
//   taskset -c 2 build/bench/VespraBench --benchmark_filter=Engine

#include "../tests/ParamLookup.h"
#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr double blockSeconds = blockSize / sampleRate;

void setParam (VespraProcessor& processor, const char* id, float value)
{
    processor.setParameterValue (VespraTest::paramIndex (id), value);
}

/** The first factory patch sends all three oscillators into both choruses and
    the echo; full sustain keeps every source sounding while the notes are held. */
std::unique_ptr<VespraProcessor> makeBusyProcessor()
{
    auto processor = std::make_unique<VespraProcessor>();
    for (const char* sustain : { "env1S", "env2S", "env3S" })
        setParam (*processor, sustain, 10.0f);
    setParam (*processor, "fmDepth", 1.0f);
    setParam (*processor, "echoOn", 1.0f);
    setParam (*processor, "echoWidth", 5.0f);

    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

/** Holds the first `voices` notes of a spread chord and lets their attacks pass. */
void holdNotes (VespraProcessor& processor, int voices)
{
    static constexpr int chord[] = { 48, 52, 55, 60, 64, 67, 72, 76 };
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    for (int v = 0; v < voices; ++v)
        midi.addEvent (juce::MidiMessage::noteOn (1, chord[v], (juce::uint8) 100), 0);

    for (int warmUp = 0; warmUp < 400; ++warmUp) // about two seconds
    {
        block.clear();
        processor.processBlock (block, midi);
        midi.clear();
    }
}

/** Times one block; the input channels carry silence. */
double timeBlock (VespraProcessor& processor, juce::AudioBuffer<float>& block, juce::MidiBuffer& midi)
{
    block.clear();
    const auto start = std::chrono::steady_clock::now();
    processor.processBlock (block, midi);
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

void BM_EngineVoices (benchmark::State& state)
{
    const int voices = (int) state.range (0);
    auto processor = makeBusyProcessor();
    holdNotes (*processor, voices);

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    std::vector<double> blockTimes;
    blockTimes.reserve (1 << 20);
    double spent = 0.0;
    for (auto _ : state)
    {
        blockTimes.push_back (timeBlock (*processor, block, midi));
        spent += blockTimes.back();
    }

    // The worst block on a shared machine is often a preemption; the 99.9th
    // percentile shows whether the engine itself has slow blocks.
    const double worst = *std::max_element (blockTimes.begin(), blockTimes.end());
    const auto rare = blockTimes.begin() + (std::ptrdiff_t) ((double) blockTimes.size() * 0.999);
    std::nth_element (blockTimes.begin(), rare, blockTimes.end());

    const double audioSeconds = (double) state.iterations() * blockSeconds;
    state.counters["realTimeFactor"] = audioSeconds / spent;
    state.counters["percentOfCore"] = 100.0 * spent / audioSeconds;
    state.counters["worstBlockUs"] = worst * 1e6;
    state.counters["worstBlockPercent"] = 100.0 * worst / blockSeconds;
    state.counters["p999BlockUs"] = *rare * 1e6;
    state.counters["activeVoices"] = processor->activeVoices.load();
}
BENCHMARK (BM_EngineVoices)->Arg (0)->Arg (1)->Arg (8)->Unit (benchmark::kMicrosecond)->MinTime (2.0);

// One voice's share: eight held voices against none, block by block in the
// same run, so that the fixed cost of the output chain drops out.
void BM_EngineCostPerVoice (benchmark::State& state)
{
    auto idle = makeBusyProcessor();
    auto busy = makeBusyProcessor();
    holdNotes (*idle, 0);
    holdNotes (*busy, 8);

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    double idleSeconds = 0.0, busySeconds = 0.0;
    for (auto _ : state)
    {
        idleSeconds += timeBlock (*idle, block, midi);
        busySeconds += timeBlock (*busy, block, midi);
    }

    const double perVoicePerBlock = (busySeconds - idleSeconds) / 8.0 / (double) state.iterations();
    state.counters["voiceUsPerBlock"] = perVoicePerBlock * 1e6;
    state.counters["voicePercentOfCore"] = 100.0 * perVoicePerBlock / blockSeconds;
}
BENCHMARK (BM_EngineCostPerVoice)->Unit (benchmark::kMicrosecond)->MinTime (2.0);
} // namespace
