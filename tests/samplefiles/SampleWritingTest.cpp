/*
 * Saves samples to files or memory streams and reads them back to compare the audio. Successful
 * saves are judged by the format found in the file, its 24-bit precision and the names left in the
 * folder. Failed saves are judged by the message and by whether the old target survived. save()
 * works on a file path, while write() takes ownership of a stream and a chosen format;
 * fromReader() and load() bring the results back.
 */
#include "SampleFiles.h"
#include "SoundFileFixtures.h"
#include "samplefiles/Mpg123AudioFormat.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace VespraTest;

namespace
{
using Vespra::SampleData;
namespace SampleFiles = Vespra::SampleFiles;

struct SaveCase
{
    // The extension given here decides the format, whatever its case.
    const char* fileName;
    const char* formatName; // of the file as written
};

void PrintTo (const SaveCase& c, std::ostream* os) { *os << c.fileName; }

class SampleFilesSave : public ::testing::TestWithParam<SaveCase>
{
};

TEST_P (SampleFilesSave, WritesTwentyFourBitsInTheFormatOfTheExtension)
{
    ScratchFolder scratch;
    const auto file = scratch.file (GetParam().fileName);
    auto sample = makeSample (noise (2, 4410, 0.9f), 48000.0);
    sample->buffer.setSample (0, 10, 1.5f); // beyond full scale: clipped
    sample->buffer.setSample (1, 20, -1.5f);

    juce::String error;
    ASSERT_TRUE (SampleFiles::save (*sample, file, error)) << error;
    EXPECT_TRUE (error.isEmpty());
    // The target must be the sole entry, so a temporary file left behind by the save would fail
    // here.
    EXPECT_EQ (scratch.contents(), juce::StringArray (file.getFileName()));

    // Opened by the format expected, whatever the extension says.
    auto* const* format = std::find_if (SampleFiles::formats().begin(), SampleFiles::formats().end(), [] (auto* f)
                                        { return f->getFormatName() == GetParam().formatName; });
    // Reading through the chosen format proves what the bytes are, since another format would give
    // no reader.
    const std::unique_ptr<juce::AudioFormatReader> reader ((*format)->createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->bitsPerSample, 24u);

    const auto loaded = SampleFiles::fromReader (*reader, error);
    ASSERT_NE (loaded, nullptr) << error;
    EXPECT_EQ (loaded->sampleRate, 48000.0);

    // Works on a copy because the sample still holds the values beyond full scale. The largest
    // positive 24-bit value is 8388607 / 8388608, one step under 1.0, which the tolerance of one
    // step allows.
    auto clipped = sample->buffer;
    clipped.setSample (0, 10, 1.0f);
    clipped.setSample (1, 20, -1.0f);
    expectSameAudio (clipped, loaded->buffer, oneLsb24);
}

// The MP3 format has no writer, so take.mp3 is expected to hold WAV data under the name that was
// asked for.
INSTANTIATE_TEST_SUITE_P (ByExtension,
                          SampleFilesSave,
                          ::testing::Values (SaveCase{ "take.wav", "WAV file" },
                                             SaveCase{ "TAKE.AIF", "AIFF file" },
                                             SaveCase{ "take.aiff", "AIFF file" },
                                             SaveCase{ "take.FLAC", "FLAC file" },
                                             SaveCase{ "take.mp3", "WAV file" }));

TEST (SampleFiles, SavesAndReloadsTwentyFourBitValuesExactly)
{
    // Values already on the 24-bit grid, loud positive ones included, must
    // survive any number of saves and reloads unchanged.
    ScratchFolder scratch;
    auto buffer = noise (2, 4410, 1.0f);
    // Each value becomes a whole number of 24-bit steps divided by 2^23. A float has 24
    // significant bits, so these values are exact and any later difference comes from saving or
    // loading.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, std::round (buffer.getSample (ch, i) * 8388607.0f) / 8388608.0f);
    // Puts both ends of the 24-bit range in the buffer: the largest positive value, and -1.0,
    // which has no positive counterpart.
    buffer.setSample (0, 0, 8388607.0f / 8388608.0f);
    buffer.setSample (1, 0, -1.0f);

    for (const auto* name : { "take.wav", "take.aiff", "take.flac" })
    {
        const auto file = scratch.file (name);
        auto sample = makeSample (buffer, 44100.0);
        // Each round saves what the previous one loaded, so the audio passes through the format
        // three times. Scaling by 8388607 one way and 8388608 the other would move loud values and
        // fail at zero tolerance.
        for (int round = 0; round < 3; ++round)
        {
            juce::String error;
            ASSERT_TRUE (SampleFiles::save (*sample, file, error)) << error;
            sample = SampleFiles::load (file, error);
            ASSERT_NE (sample, nullptr) << error;
            expectSameAudio (buffer, sample->buffer, 0.0);
        }
    }
}

//==============================================================================
/** A memory stream that tells when it has been deleted. */
struct WatchedStream : juce::MemoryOutputStream
{
    // The flag belongs to the caller and has to outlive the stream, because the destructor writes
    // to it.
    explicit WatchedStream (bool& deletedFlag)
        : deleted (deletedFlag) {}
    ~WatchedStream() override { deleted = true; }
    bool& deleted;
};

TEST (SampleFiles, WriteFreesTheStreamWhenNoWriterCanBeMade)
{
    const auto sample = makeSample (sine (1, 100, 44100.0, 440.0, 0.5f), 44100.0);
    // A rate of 5 MHz is beyond what a FLAC header can hold, so the encoder gives no writer
    // although the format can normally write.
    const auto flacRefusingTheRate = makeSample (sine (1, 100, 44100.0, 440.0, 0.5f), 5.0e6);
    Vespra::Mpg123AudioFormat mp3;
    juce::FlacAudioFormat flac;

    const struct
    {
        const char* name;
        // The table refers to the sample and format objects above it instead of copying them, so
        // they must be declared first and live as long as the loop.
        const SampleData& sample;
        juce::AudioFormat& format;
    } cases[] = { { "mp3IsReadOnly", *sample, mp3 }, { "flacRefusesTheRate", *flacRefusingTheRate, flac } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        bool deleted = false;
        // Ownership passes in with the unique_ptr, so the caller cannot free the stream after a
        // failure. The flag must already be set when write() returns.
        EXPECT_FALSE (SampleFiles::write (c.sample, c.format, std::make_unique<WatchedStream> (deleted)));
        EXPECT_TRUE (deleted);
    }
}

// The host state keeps the sample as FLAC in memory and reads it back through
// fromReader.
TEST (SampleFiles, FlacInMemoryComesBackThroughFromReader)
{
    const auto sample = makeSample (noise (2, 3000, 0.7f), 44100.0);
    juce::MemoryBlock block;
    juce::FlacAudioFormat flac;
    // The stream writes into block from its start. It has been handed over, so block is read back
    // only after write() has returned.
    ASSERT_TRUE (SampleFiles::write (*sample, flac, std::make_unique<juce::MemoryOutputStream> (block, false)));

    // The input stream does not copy the data, so block must outlive the reader. Declaring block
    // earlier ensures this, as locals are destroyed in reverse order.
    const std::unique_ptr<juce::AudioFormatReader> reader (
        flac.createReaderFor (new juce::MemoryInputStream (block, false), true));
    ASSERT_NE (reader, nullptr);
    juce::String error;
    const auto restored = SampleFiles::fromReader (*reader, error);
    ASSERT_NE (restored, nullptr) << error;
    expectSameAudio (sample->buffer, restored->buffer, oneLsb24);
}

// Zero frames count as a successful write, although loading a file without audio is reported as an
// error.
TEST (SampleFiles, WritesAnEmptySample)
{
    const auto sample = makeSample (juce::AudioBuffer<float> (1, 0), 44100.0);
    juce::WavAudioFormat wav;
    EXPECT_TRUE (SampleFiles::write (*sample, wav, std::make_unique<juce::MemoryOutputStream>()));
}

//==============================================================================
TEST (SampleFiles, SaveReplacesAnExistingFileWhole)
{
    ScratchFolder scratch;
    const auto file = scratch.file ("take.wav");
    // The old file is over 100000 bytes, while 1000 mono frames of 24 bits need about 3000.
    // Writing over it without shortening it would leave old text at the end.
    file.replaceWithText ("the previous take, much longer than the new one " + juce::String::repeatedString ("x", 100000));
    const auto sample = makeSample (sine (1, 1000, 44100.0, 440.0, 0.5f), 44100.0);

    juce::String error;
    ASSERT_TRUE (SampleFiles::save (*sample, file, error)) << error;
    EXPECT_EQ (scratch.contents(), juce::StringArray ("take.wav"));

    const auto loaded = SampleFiles::load (file, error);
    ASSERT_NE (loaded, nullptr) << error;
    expectSameAudio (sample->buffer, loaded->buffer, oneLsb24);
}

TEST (SampleFiles, SaveReportsAFolderItCannotWriteTo)
{
    ScratchFolder scratch;
    // The parent folder is never created. The save must report the full path and must not create
    // the folder itself.
    const auto file = scratch.file ("missing").getChildFile ("take.wav");
    const auto sample = makeSample (sine (1, 1000, 44100.0, 440.0, 0.5f), 44100.0);
    juce::String error;
    EXPECT_FALSE (SampleFiles::save (*sample, file, error));
    EXPECT_EQ (error, "Vespra can't write to " + file.getFullPathName() + ".");
    EXPECT_TRUE (scratch.contents().isEmpty());
}

TEST (SampleFiles, SaveThatCannotReplaceLeavesTheTargetAlone)
{
    ScratchFolder scratch;
    const auto target = scratch.file ("take.wav");
    // A folder that is not empty sits at the target path, so the finished file cannot take its
    // place. This makes the last step fail, not the writing.
    target.createDirectory();
    target.getChildFile ("inside.txt").replaceWithText ("kept");
    const auto sample = makeSample (sine (1, 1000, 44100.0, 440.0, 0.5f), 44100.0);

    juce::String error;
    EXPECT_FALSE (SampleFiles::save (*sample, target, error));
    EXPECT_EQ (error, "Writing take.wav failed.");
    // Just the folder remains, so the data written for the failed save has been cleared away as
    // well.
    EXPECT_EQ (scratch.contents(), juce::StringArray ("take.wav"));
    EXPECT_EQ (target.getChildFile ("inside.txt").loadFileAsString(), "kept");
}

struct FailedSaveCase
{
    const char* fileName;
    int frames; // 1 s fails while writing; 2000 frames fit the stream's buffer and fail as it is emptied
};

void PrintTo (const FailedSaveCase& c, std::ostream* os) { *os << c.fileName << " " << c.frames; }

class SampleFilesFailedSave : public ::testing::TestWithParam<FailedSaveCase>
{
};

// A disk that fills up: files cannot grow past 4 KB.
TEST_P (SampleFilesFailedSave, ReportsTheFailureAndKeepsTheOldFile)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no per-process file size limit to stand for a full disk";
#else
    ScratchFolder scratch;
    const auto file = scratch.file (GetParam().fileName);
    file.replaceWithText ("the previous take");
    // Keeps the exact bytes from before the limit applies, to prove afterwards that the old take
    // was not touched.
    const auto before = bytesOf (file);
    const auto sample = makeSample (noise (1, GetParam().frames, 0.9f), 44100.0);

    juce::String error;
    bool saved = true;
    {
        // The limit covers the save alone and ends with the block, so that reading files and
        // reporting results are not affected. As WAV, 2000 frames of 3 bytes are 6000 bytes,
        // already over 4096.
        const ScopedFileSizeLimit diskFull (4096);
        saved = SampleFiles::save (*sample, file, error);
    }
    EXPECT_FALSE (saved);
    EXPECT_EQ (error, "Writing " + file.getFileName() + " failed.");
    EXPECT_EQ (bytesOf (file), before);
    EXPECT_EQ (scratch.contents(), juce::StringArray (file.getFileName()));
#endif
}

// Every format runs with both lengths, because an error that appears when the last bytes are
// flushed is easier to lose than one during writing.
INSTANTIATE_TEST_SUITE_P (PartWayAndAtClose,
                          SampleFilesFailedSave,
                          ::testing::Values (FailedSaveCase{ "take.wav", 44100 },
                                             FailedSaveCase{ "take.wav", 2000 },
                                             FailedSaveCase{ "take.aif", 44100 },
                                             FailedSaveCase{ "take.aif", 2000 },
                                             FailedSaveCase{ "take.flac", 44100 },
                                             FailedSaveCase{ "take.flac", 2000 }));
} // namespace
