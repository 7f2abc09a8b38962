// The engine's cost on one core at 48 kHz in 256-frame blocks: the real-time
// factor with 0, 1 and 8 held voices of a patch that keeps all three
// oscillators, both choruses and the echo busy, the cost of one voice, and
// the worst single block. Run on one core:
//   taskset -c 2 build/bench/VespraBench --benchmark_filter=Engine

#include "../tests/ParamLookup.h"
#include "PluginProcessor.h"
#include "engine/sampler/SamplerPart.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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

/** The block time that a share (0..1) of the blocks take at most; reorders times. */
double percentileOf (std::vector<double>& times, double share)
{
    const auto at = times.begin() + (std::ptrdiff_t) ((double) (times.size() - 1) * share);
    std::nth_element (times.begin(), at, times.end());
    return *at;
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

    const double audioSeconds = (double) state.iterations() * blockSeconds;
    state.counters["realTimeFactor"] = audioSeconds / spent;
    state.counters["percentOfCore"] = 100.0 * spent / audioSeconds;
    state.counters["worstBlockUs"] = worst * 1e6;
    state.counters["worstBlockPercent"] = 100.0 * worst / blockSeconds;
    state.counters["p999BlockUs"] = percentileOf (blockTimes, 0.999) * 1e6;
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

//==============================================================================
// Keep Length: every voice plays the sample through its stretcher. 48 kHz in
// 128-frame blocks, whose real-time budget is 2.67 ms.
namespace
{
constexpr int keepLengthBlockSize = 128;
constexpr double keepLengthBlockSeconds = keepLengthBlockSize / sampleRate;
constexpr int chordNotes[] = { 36, 43, 48, 55, 60, 67, 72, 79 };

/** Ten seconds of a 110 Hz sawtooth under a little noise, as a recording
    brings: many partials and noisy gaps for the stretcher. In stereo, or
    mono, which the stretcher transforms once for both sides. */
Vespra::SampleData::Ptr sawtoothRecording (bool mono = false)
{
    Vespra::SampleData::Ptr sample (new Vespra::SampleData());
    sample->sampleRate = sampleRate;
    sample->buffer.setSize (mono ? 1 : 2, (int) (10.0 * sampleRate));
    juce::Random noise (11);
    for (int i = 0; i < sample->buffer.getNumSamples(); ++i)
    {
        const double cycles = 110.0 * i / sampleRate;
        const float saw = 0.6f * (float) (cycles - std::floor (cycles)) - 0.3f;
        sample->buffer.setSample (0, i, saw + 0.02f * (noise.nextFloat() - 0.5f));
        if (!mono)
            sample->buffer.setSample (1, i, 0.8f * saw + 0.02f * (noise.nextFloat() - 0.5f));
    }
    return sample;
}

/** A processor whose notes play the sample in Keep Length mode, looped so
    that held notes go on sounding. */
std::unique_ptr<VespraProcessor> makeKeepLengthProcessor (bool monoSample)
{
    auto processor = std::make_unique<VespraProcessor>();
    setParam (*processor, "smpKeepLength", 1.0f);
    setParam (*processor, "smpLoop", 1.0f);
    processor->setRateAndBufferSizeDetails (sampleRate, keepLengthBlockSize);
    processor->prepareToPlay (sampleRate, keepLengthBlockSize);
    processor->setSample (sawtoothRecording (monoSample));
    return processor;
}

void addChord (juce::MidiBuffer& midi, int voices)
{
    for (int v = 0; v < voices; ++v)
        midi.addEvent (juce::MidiMessage::noteOn (1, chordNotes[v], (juce::uint8) 100), 0);
}

/** Runs blocks, the first with the events in midi, which it then clears. */
void runBlocks (VespraProcessor& processor, juce::MidiBuffer& midi, int blocks)
{
    juce::AudioBuffer<float> block (2, keepLengthBlockSize);
    for (int b = 0; b < blocks; ++b)
    {
        block.clear();
        processor.processBlock (block, midi);
        midi.clear();
    }
}

// Args: voices, a mono sample.
void BM_KeepLengthVoices (benchmark::State& state)
{
    const int voices = (int) state.range (0);
    auto processor = makeKeepLengthProcessor (state.range (1) != 0);
    juce::MidiBuffer midi;
    addChord (midi, voices);
    runBlocks (*processor, midi, 400); // past the notes' starts and attacks

    juce::AudioBuffer<float> block (2, keepLengthBlockSize);
    std::vector<double> blockTimes;
    blockTimes.reserve (1 << 20);
    for (auto _ : state)
        blockTimes.push_back (timeBlock (*processor, block, midi));

    double spent = 0.0;
    for (const double seconds : blockTimes)
        spent += seconds;
    const double audioSeconds = (double) blockTimes.size() * keepLengthBlockSeconds;
    state.counters["realTimeFactor"] = audioSeconds / spent;
    // A voice transforms once in about eleven blocks; voices started together
    // do so in different blocks. The 99th percentile shows the heaviest of
    // them, the worst block mostly a preemption on a shared machine.
    state.counters["worstBlockUs"] = *std::max_element (blockTimes.begin(), blockTimes.end()) * 1e6;
    state.counters["p99BlockUs"] = percentileOf (blockTimes, 0.99) * 1e6;
    state.counters["activeVoices"] = processor->activeVoices.load();
}
BENCHMARK (BM_KeepLengthVoices)->Args ({ 1, 0 })->Args ({ 8, 0 })->Args ({ 8, 1 })->Unit (benchmark::kMicrosecond)->MinTime (2.0);

// The block in which an eight-note chord starts: every voice primes its
// stretcher at note-on, all in the block's first slice. Arg: a mono sample.
void BM_KeepLengthChordStart (benchmark::State& state)
{
    auto processor = makeKeepLengthProcessor (state.range (0) != 0);
    juce::AudioBuffer<float> block (2, keepLengthBlockSize);
    juce::MidiBuffer midi;
    std::vector<double> chordTimes;
    for (auto _ : state)
    {
        midi.addEvent (juce::MidiMessage::allSoundOff (1), 0);
        runBlocks (*processor, midi, 4);
        addChord (midi, 8);
        chordTimes.push_back (timeBlock (*processor, block, midi));
        midi.clear();
        runBlocks (*processor, midi, 4);
    }

    std::sort (chordTimes.begin(), chordTimes.end());
    const double median = chordTimes[chordTimes.size() / 2];
    state.counters["chordBlockMedianUs"] = median * 1e6;
    state.counters["chordBlockWorstUs"] = chordTimes.back() * 1e6;
    state.counters["chordBlockPercentOfBudget"] = 100.0 * median / keepLengthBlockSeconds;
}
BENCHMARK (BM_KeepLengthChordStart)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond)->MinTime (2.0);

// One voice's part of that block: the sampler's note-on (reading ahead by
// both latencies and priming the stretcher) and its first slice, which
// takes the stretcher's next interval. Arg: the note against root 60.
void BM_KeepLengthNoteOn (benchmark::State& state)
{
    const auto sample = sawtoothRecording();
    Vespra::StretchState stretch;
    stretch.prepare (sampleRate);
    Vespra::SamplerPart sampler (stretch);
    Vespra::Settings settings;
    settings.sample = sample.get();
    settings.smpKeepLength = true;
    const float seqPitch[3]{};
    const Vespra::PitchContext pitch{ (int) state.range (0), seqPitch, sampleRate };
    for (auto _ : state)
    {
        sampler.noteOn (settings, pitch);
        sampler.startSlice (settings, pitch, Vespra::Voice::maxSliceFrames);
    }
}
BENCHMARK (BM_KeepLengthNoteOn)->Arg (36)->Arg (60)->Arg (79)->Unit (benchmark::kMicrosecond);
} // namespace
