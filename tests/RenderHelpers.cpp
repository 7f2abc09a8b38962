/*
 * Sets up the processor or the bare engine and renders it offline, so that tests can examine the
 * sound as plain buffers. A test makes a processor, sets parameters to silence or isolate parts of
 * it, then passes its notes to the render loop, which cuts them into blocks as a host would. The
 * engine path skips the processor and takes its settings directly.
 */
#include "RenderHelpers.h"

#include "ParamIndex.h"

#include <cmath>

namespace VespraTest
{
namespace P = Vespra::ParamIndex;

std::unique_ptr<VespraProcessor> makeProcessor (double sampleRate, int blockSize)
{
    auto processor = std::make_unique<VespraProcessor>();
    // Stores the rate and block size in the framework's base class, which calling prepareToPlay
    // alone would not do.
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

void setParams (VespraProcessor& processor, std::initializer_list<ParamValue> values)
{
    for (const auto& [index, value] : values)
        processor.setParameterValue (index, value);
}

void makeOutputDry (VespraProcessor& processor)
{
    // A chorus parameter is addressed as the index of its chorus's rate plus an offset within the
    // group.
    setParams (processor, { { P::cho1Rate + P::Chorus::mix, 0.0f }, { P::cho2Rate + P::Chorus::mix, 0.0f }, { P::echoLRepeat, 0.0f }, { P::echoRRepeat, 0.0f }, { P::echoLAmount, 0.0f }, { P::echoRAmount, 0.0f }, { P::echoWidth, 0.0f }, { P::echoOn, 0.0f }, { P::volume, 5.0f } });
    processor.setTrim (1.0f);
}

void muteSources (VespraProcessor& processor)
{
    // The right send of a source directly follows its left one.
    for (int source = 0; source < 4; ++source)
        setParams (processor, { { P::sendLeft (source), 0.0f }, { P::sendLeft (source) + 1, 0.0f } });
}

juce::AudioBuffer<float> render (juce::AudioProcessor& processor, const juce::MidiBuffer& midi, int numFrames, int blockSize, const BetweenBlocks& betweenBlocks)
{
    juce::AudioBuffer<float> out (2, numFrames);
    out.clear();
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer blockMidi;

    // With 1000 frames and blocks of 512, this runs a block of 512 and one of 488.
    for (int start = 0, index = 0; start < numFrames; start += blockSize, ++index)
    {
        const int n = std::min (blockSize, numFrames - start);
        if (betweenBlocks)
            betweenBlocks (index);

        // The last argument keeps the memory already allocated when the final block is shorter.
        block.setSize (2, n, false, false, true);
        block.clear();
        blockMidi.clear();
        for (const auto event : midi)
            if (event.samplePosition >= start && event.samplePosition < start + n)
                blockMidi.addEvent (event.data, event.numBytes, event.samplePosition - start);

        processor.processBlock (block, blockMidi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, start, block, ch, 0, n);
    }
    return out;
}

Vespra::Settings quietSettings (double sampleRate)
{
    Vespra::Settings s;
    s.sampleRate = sampleRate;
    for (int e = 0; e < 4; ++e)
    {
        s.env[e] = { 0.0f, 0.0f, 10.0f, 0.0f };
        s.envVelocity[e] = 10.0f;
    }
    for (auto& seq : s.seq)
        seq.glideHz = 1.0e6f;
    s.noiseCutoff = 7.0f;
    return s;
}

Buses renderEngine (Vespra::Engine& engine, const Vespra::Settings& settings, int numFrames)
{
    Buses buses{ std::vector<float> ((size_t) numFrames), std::vector<float> ((size_t) numFrames) };
    // For 100 frames the slices are 32, 32, 32 and 4.
    for (int start = 0; start < numFrames; start += Vespra::Voice::maxSliceFrames)
    {
        const int n = std::min (Vespra::Voice::maxSliceFrames, numFrames - start);
        engine.render (buses.left.data() + start, buses.right.data() + start, n, settings);
    }
    return buses;
}

Vespra::SampleData::Ptr makeSample (int numFrames, double sampleRate, int period)
{
    Vespra::SampleData::Ptr sample (new Vespra::SampleData());
    sample->sampleRate = sampleRate;
    sample->name = "test";
    sample->buffer.setSize (2, numFrames);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numFrames; ++i)
            sample->buffer.setSample (ch, i, (float) std::sin (6.283185307179586 * i / period));
    return sample;
}
} // namespace VespraTest
