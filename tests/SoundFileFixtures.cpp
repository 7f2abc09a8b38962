/*
 * Generates test signals, stores them as sound files and compares audio sample by sample. Files
 * come about in two ways: writeWav goes through the framework's writer, while writeCrafted has
 * wavFile lay out the header field by field, so a header can declare a size or format that its
 * data does not match. gainOf skips files and runs the analysis directly on a sample held in
 * memory.
 */
#include "SoundFileFixtures.h"

#include <gtest/gtest.h>

namespace VespraTest
{
Vespra::SampleData::Ptr makeSample (juce::AudioBuffer<float> buffer, double sampleRate)
{
    Vespra::SampleData::Ptr sample = new Vespra::SampleData();
    sample->buffer = std::move (buffer);
    sample->sampleRate = sampleRate;
    return sample;
}

float gainOf (juce::AudioBuffer<float> buffer, double sampleRate)
{
    auto sample = makeSample (std::move (buffer), sampleRate);
    // The analysis works on the sample in place, so normGain is read only after it.
    Vespra::SampleFiles::analyse (*sample);
    return sample->normGain;
}

juce::AudioBuffer<float> sine (int channels, int frames, double sampleRate, double hz, float level)
{
    juce::AudioBuffer<float> buffer (channels, frames);

    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (channel, i, level * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / sampleRate));

    return buffer;
}

juce::AudioBuffer<float> noise (int channels, int frames, float level)
{
    // The fixed seed makes repeated calls with the same arguments return the same noise. Channels
    // draw from one generator in turn, so they differ from each other.
    juce::Random random (42);
    juce::AudioBuffer<float> buffer (channels, frames);

    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (channel, i, level * (random.nextFloat() * 2.0f - 1.0f));

    return buffer;
}

juce::AudioBuffer<float> squareWindows (const std::vector<float>& levels, int window, int frames)
{
    juce::AudioBuffer<float> buffer (1, frames);

    // Flipping the sign at each sample makes a window's peak and RMS both equal its level. With
    // levels {0.5, 0.1} and a window of 100, frames 0 to 99 have 0.5 and all later ones 0.1, since
    // the last level holds to the end. levels needs at least one entry.
    for (int i = 0; i < frames; ++i)
        buffer.setSample (0, i, (i % 2 == 0 ? 1.0f : -1.0f) * levels[(size_t) std::min (i / window, (int) levels.size() - 1)]);

    return buffer;
}

void writeWithFramework (juce::AudioFormat& format, const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate, int bits)
{
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), sampleRate, (unsigned int) buffer.getNumChannels(), bits, {}, 0));
    ASSERT_NE (writer, nullptr);
    // The writer deletes the stream, so ownership is given up here, but only once a writer exists;
    // had creation failed, the unique_ptr would still free it.
    stream.release();
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()));
}

void writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate, int bits)
{
    juce::WavAudioFormat wav;
    writeWithFramework (wav, file, buffer, sampleRate, bits);
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

void expectSameAudio (const juce::AudioBuffer<float>& expected, const juce::AudioBuffer<float>& actual, double tolerance)
{
    // The shapes must match before the loop, which indexes both buffers by the expected one's
    // size.
    ASSERT_EQ (actual.getNumChannels(), expected.getNumChannels());
    ASSERT_EQ (actual.getNumSamples(), expected.getNumSamples());
    double worst = 0.0;

    for (int channel = 0; channel < expected.getNumChannels(); ++channel)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            worst = std::max (worst, (double) std::abs (expected.getSample (channel, i) - actual.getSample (channel, i)));

    EXPECT_LE (worst, tolerance);
}

juce::MemoryBlock wavFile (const WavHeader& header, const void* data, size_t dataBytes)
{
    // A data size beyond 32 bits does not fit the RIFF fields, so they hold -1 (all bits set) and
    // the real sizes go into the ds64 chunk.
    const bool rf64 = header.declaredDataBytes > 0xffffffffULL;
    const auto blockAlign = header.channels * header.bits / 8;
    juce::MemoryOutputStream out;
    out.write (rf64 ? "RF64" : "RIFF", 4);
    // The size counts what follows this field: 4 bytes for WAVE, 24 for the fmt chunk and 8 for
    // the data header, so 100 data bytes give 136.
    out.writeInt (rf64 ? -1 : (int) (juce::uint32) (36 + header.declaredDataBytes));
    out.write ("WAVE", 4);

    if (rf64)
    {
        out.write ("ds64", 4);
        out.writeInt (28);
        // 72 is the 36 from above plus the ds64 chunk, 8 bytes of header and 28 of content.
        out.writeInt64 ((juce::int64) (header.declaredDataBytes + 72));
        out.writeInt64 ((juce::int64) header.declaredDataBytes);
        out.writeInt64 ((juce::int64) header.declaredDataBytes / blockAlign);
        out.writeInt (0);
    }

    out.write ("fmt ", 4);
    out.writeInt (16);
    out.writeShort ((short) header.formatTag);
    out.writeShort ((short) header.channels);
    out.writeInt ((int) header.sampleRate);
    out.writeInt ((int) (header.sampleRate * (juce::uint32) blockAlign));
    out.writeShort ((short) blockAlign);
    out.writeShort ((short) header.bits);
    out.write ("data", 4);
    // The declared size is independent of dataBytes, so a huge or truncated file can be imitated
    // with few bytes.
    out.writeInt (rf64 ? -1 : (int) (juce::uint32) header.declaredDataBytes);
    out.write (data, dataBytes);
    return out.getMemoryBlock();
}

juce::File writeCrafted (const ScratchFolder& scratch, const juce::String& name, const WavHeader& header, const std::vector<juce::int16>& frames)
{
    const auto file = scratch.file (name);
    // Two bytes go out per value, whatever header.bits says.
    const auto block = wavFile (header, frames.data(), frames.size() * sizeof (juce::int16));
    file.replaceWithData (block.getData(), block.getSize());
    return file;
}
} // namespace VespraTest
