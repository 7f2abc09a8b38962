#include "samplefiles/Mpg123AudioFormat.h"
#include "SampleFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
namespace SampleFiles = Vespra::SampleFiles;

juce::File testData (const char* name)
{
    return juce::File (VESPRA_TEST_DATA).getChildFile (name);
}

std::unique_ptr<juce::AudioFormatReader> readerFor (const juce::MemoryBlock& bytes)
{
    Vespra::Mpg123AudioFormat format;
    return std::unique_ptr<juce::AudioFormatReader> (format.createReaderFor (new juce::MemoryInputStream (bytes.getData(), bytes.getSize(), true), true));
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}
} // namespace

TEST (Mpg123AudioFormat, DescribesItselfAsTheFrameworksMp3FormatDid)
{
    Vespra::Mpg123AudioFormat format;
    EXPECT_EQ (format.getFormatName(), "MP3 file");
    EXPECT_EQ (format.getFileExtensions().joinIntoString (" "), ".mp3");
    EXPECT_TRUE (format.canHandleFile (juce::File ("/tmp/song.MP3")));
    EXPECT_TRUE (format.getPossibleBitDepths().isEmpty());
    EXPECT_EQ (format.createWriterFor (nullptr, 44100.0, 1u, 16, {}, 0), nullptr);
}

// Half a second of a 440 Hz sine at half scale, mono, encoded by lame: the
// encoder's delay and padding are left out, as its header says.
TEST (Mpg123AudioFormat, ReadsTheWholeFileAndAnyPartOfItAlike)
{
    const auto reader = readerFor (bytesOf (testData ("sine440.mp3")));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->lengthInSamples, 22050);
    EXPECT_TRUE (reader->usesFloatingPointData);

    juce::AudioBuffer<float> whole (1, 22050);
    ASSERT_TRUE (reader->read (&whole, 0, 22050, 0, true, true));
    EXPECT_NEAR (whole.getMagnitude (0, 0, 22050), 0.5f, 0.05f);

    // Backwards and forwards, each part as the whole read gave it.
    for (const int start : { 11000, 300, 21000 })
    {
        juce::AudioBuffer<float> part (1, 1000);
        ASSERT_TRUE (reader->read (&part, 0, 1000, start, true, true)) << start;
        for (int i = 0; i < 1000; ++i)
            ASSERT_NEAR (part.getSample (0, i), whole.getSample (0, start + i), 1.0e-6f) << start << " + " << i;
    }

    // Past the end reads silence.
    juce::AudioBuffer<float> beyond (1, 100);
    reader->read (&beyond, 0, 100, 22000, true, true);
    EXPECT_EQ (beyond.getMagnitude (0, 50, 50), 0.0f);
}

TEST (Mpg123AudioFormat, RefusesWhatHoldsNoMpegAudio)
{
    for (const char* text : { "", "ID3", "not an mp3 at all, just some words" })
        EXPECT_EQ (readerFor (juce::MemoryBlock (text, std::strlen (text))), nullptr) << text;
}

// A file cut short reads what is there; a damaged one never crashes and never
// gives a value that is not finite.
TEST (Mpg123AudioFormat, DamagedFilesReadSafely)
{
    const auto whole = bytesOf (testData ("sine440.mp3"));
    const auto half = readerFor (juce::MemoryBlock (whole.getData(), whole.getSize() / 2));
    ASSERT_NE (half, nullptr);
    EXPECT_GT (half->lengthInSamples, 8000);
    EXPECT_LT (half->lengthInSamples, 14000);

    juce::Random random (5);
    for (int i = 0; i < 50; ++i)
    {
        auto damaged = whole;
        for (int k = 0; k < 20; ++k)
            static_cast<char*> (damaged.getData())[random.nextInt ((int) damaged.getSize())] = (char) random.nextInt (256);

        if (const auto reader = readerFor (damaged))
        {
            juce::AudioBuffer<float> out ((int) reader->numChannels, (int) std::min<juce::int64> (reader->lengthInSamples, 100000));
            reader->read (&out, 0, out.getNumSamples(), 0, true, true);
            for (int ch = 0; ch < out.getNumChannels(); ++ch)
                for (int f = 0; f < out.getNumSamples(); ++f)
                    ASSERT_TRUE (std::isfinite (out.getSample (ch, f))) << i;
        }
    }
}

// It made the framework's decoder write past a 576-float array. The library
// finds no frame it can decode in it: a notice, as for any unreadable file.
TEST (Mpg123AudioFormat, TheFileThatOverranTheFrameworksDecoderLoadsSafely)
{
    const auto file = testData ("regressions/mp3-intensity-stereo-overrun.mp3");
    ASSERT_TRUE (file.existsAsFile());
    juce::String error;
    const auto sample = SampleFiles::load (file, error);
    if (sample == nullptr)
    {
        EXPECT_EQ (error, "Vespra can't read mp3-intensity-stereo-overrun.mp3.");
        return;
    }
    for (int ch = 0; ch < sample->buffer.getNumChannels(); ++ch)
        for (int i = 0; i < sample->buffer.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (sample->buffer.getSample (ch, i)));
}
