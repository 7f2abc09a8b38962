/*
 * Writes sound files into a scratch folder, loads them through SampleFiles::load() and compares
 * the sample's audio, rate and gain, or the error text, with what was put in. Ordinary files come
 * from the framework's writers, while damaged or extreme ones are built byte by byte from a
 * header. Some cases also go straight to fromReader(), which has to apply the same limits without
 * a file. Each test makes its own scratch folder, so no file carries over between tests.
 */
#include "SampleFiles.h"
#include "SanitizerBuild.h"
#include "SignalMeasures.h"
#include "SoundFileFixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#ifndef _WIN32
#include <unistd.h>
#endif

using namespace VespraTest;

namespace
{
using Vespra::SampleData;
namespace SampleFiles = Vespra::SampleFiles;

// The joined strings are compared whole, so a format that is added, dropped or moved fails here.
// Ogg and MP3 appear in the load pattern but not in the save pattern.
TEST (SampleFiles, FormatsAreThePlatformsInTheFrameworksOrder)
{
    juce::StringArray names;

    for (auto* format : SampleFiles::formats())
        names.add (format->getFormatName());

    EXPECT_EQ (names.joinIntoString ("|"), "WAV file|AIFF file|FLAC file|Ogg-Vorbis file|MP3 file");
    EXPECT_EQ (SampleFiles::loadWildcard(), "*.wav;*.bwf;*.aiff;*.aif;*.flac;*.ogg;*.mp3");
    EXPECT_EQ (SampleFiles::saveWildcard(), "*.wav;*.aif;*.aiff;*.flac");
}

//==============================================================================
struct ReadCase
{
    // The extension selects how the test makes the file, and song.MP3 shows that its case does not
    // matter.
    const char* fileName;
    int channels;
    // Equal bounds demand the exact length. MP3 holds audio in blocks of 1152 frames, so up to two
    // extra blocks are accepted: 22050 + 2304 = 24354 frames at most.
    int minFrames, maxFrames;
    // The lossy formats alter the waveform, so Ogg and MP3 get wider margins than the 16-bit
    // lossless files.
    float levelTolerance, gainTolerance;
};

// GoogleTest finds this by argument-dependent lookup and names a failing case by its file instead
// of dumping the struct's bytes.
void PrintTo (const ReadCase& c, std::ostream* os) { *os << c.fileName; }

class SampleFilesRead : public ::testing::TestWithParam<ReadCase>
{
};

// A half-second 440 Hz sine at half scale, written by the framework's own
// writer (the MP3 comes from the committed fixture made by lame).
TEST_P (SampleFilesRead, ReadsTheSineWithItsRateLengthPitchAndLevel)
{
    const auto& c = GetParam();
    ScratchFolder scratch;
    auto file = scratch.file (c.fileName);
    constexpr double rate = 44100.0;

    // hasFileExtension() ignores case, so song.MP3 takes this branch too and is copied under its
    // upper-case extension.
    if (file.hasFileExtension ("mp3"))
        ASSERT_TRUE (juce::File (VESPRA_TEST_DATA).getChildFile ("sine440.mp3").copyFileTo (file));
    else
        writeWithFramework (*SampleFiles::formats().findFormatForFileExtension (file.getFileExtension()),
                            file,
                            sine (c.channels, 22050, rate, 440.0, 0.5f),
                            rate,
                            16);

    juce::String error;
    const auto sample = SampleFiles::load (file, error);
    // An assertion that stops the test, because the checks below dereference the sample. The
    // message carries the loader's own error.
    ASSERT_NE (sample, nullptr) << error;
    EXPECT_EQ (sample->name, file.getFileNameWithoutExtension());
    EXPECT_EQ (sample->path, file.getFullPathName());
    EXPECT_EQ (sample->sampleRate, rate);
    EXPECT_EQ (sample->buffer.getNumChannels(), c.channels);
    EXPECT_GE (sample->buffer.getNumSamples(), c.minFrames);
    EXPECT_LE (sample->buffer.getNumSamples(), c.maxFrames);
    // Leaves out 2400 frames at each end, where a codec's delay and padding can disturb the sine.
    // From 22050 frames, 17250 remain for the measurement.
    EXPECT_NEAR (frequencyOf (sample->buffer.getReadPointer (0) + 2400, sample->buffer.getNumSamples() - 2 * 2400, rate), 440.0, 0.5);
    EXPECT_NEAR (sample->buffer.getMagnitude (0, sample->buffer.getNumSamples()), 0.5f, c.levelTolerance);
    EXPECT_NEAR (sample->normGain, 2.0f, c.gainTolerance); // RMS 0.5 / sqrt 2 raised to 1 / sqrt 2
}

INSTANTIATE_TEST_SUITE_P (EveryFormat,
                          SampleFilesRead,
                          ::testing::Values (ReadCase{ "sine.wav", 2, 22050, 22050, 0.001f, 0.01f },
                                             ReadCase{ "sine.aiff", 2, 22050, 22050, 0.001f, 0.01f },
                                             ReadCase{ "sine.flac", 2, 22050, 22050, 0.001f, 0.01f },
                                             ReadCase{ "sine.ogg", 2, 22050, 22050, 0.05f, 0.1f },
                                             ReadCase{ "sine.mp3", 1, 22050, 22050 + 2 * 1152, 0.05f, 0.2f },
                                             ReadCase{ "song.MP3", 1, 22050, 22050 + 2 * 1152, 0.05f, 0.2f }));

//==============================================================================
TEST (SampleFiles, CutsAFileToItsFirstSixtySeconds)
{
    // A low rate keeps the files small: 60 s at 2000 Hz is 120000 frames.
    constexpr double rate = 2000.0;
    const struct
    {
        // The cases lie well past the limit, exactly on it and one frame below it, so an
        // off-by-one in the cut shows up.
        int frames, expected;
    } cases[] = { { 180000, 120000 }, { 120000, 120000 }, { 119999, 119999 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.frames);
        ScratchFolder scratch;
        const auto file = scratch.file ("long.wav");
        juce::AudioBuffer<float> ramp (1, c.frames);

        // Neighbouring frames differ by 1 / 2000, far more than a 24-bit step, so audio shifted by
        // a single frame would not match.
        for (int i = 0; i < c.frames; ++i)
            ramp.setSample (0, i, (float) (i % 1000) / 2000.0f);

        writeWav (file, ramp, rate, 24);
        juce::String error;
        const auto sample = SampleFiles::load (file, error);
        ASSERT_NE (sample, nullptr) << error;
        // The last argument keeps the existing content, which trims the ramp to its first frames.
        // Without it the reference would no longer be guaranteed to hold the written signal.
        ramp.setSize (1, c.expected, true);
        expectSameAudio (ramp, sample->buffer, oneLsb24);
    }
}

TEST (SampleFiles, KeepsTheFirstTwoChannelsAndMonoStaysMono)
{
    for (const int channels : { 1, 2, 6 })
    {
        SCOPED_TRACE (channels);
        ScratchFolder scratch;
        const auto file = scratch.file ("channels.wav");
        // Each channel has its own level, 0.1 for the first up to 0.6 for the sixth, so a channel
        // that was swapped or mixed in would be noticed.
        juce::AudioBuffer<float> levels (channels, 1000);

        for (int channel = 0; channel < channels; ++channel)
            juce::FloatVectorOperations::fill (levels.getWritePointer (channel), 0.1f * (float) (channel + 1), 1000);

        writeWav (file, levels, 44100.0, 24);
        juce::String error;
        const auto sample = SampleFiles::load (file, error);
        ASSERT_NE (sample, nullptr) << error;
        // Stops here on a wrong count, before the loop below indexes the channels. Six channels
        // come down to two, and one stays one instead of being doubled.
        ASSERT_EQ (sample->buffer.getNumChannels(), std::min (channels, 2));

        for (int channel = 0; channel < sample->buffer.getNumChannels(); ++channel)
            EXPECT_NEAR (sample->buffer.getSample (channel, 500), 0.1f * (float) (channel + 1), oneLsb24);
    }
}

//==============================================================================
TEST (SampleFiles, ReportsEveryLoadFailureWithItsMessage)
{
    ScratchFolder scratch;
    scratch.file ("song.xyz").replaceWithText ("not a sound");
    scratch.file ("garbage.wav").replaceWithText ("RIFF but nothing a WAV reader can use");
    // A folder whose name looks like a sound file exists on disk but cannot be opened as one, so
    // checking for existence is not enough.
    scratch.file ("folder.wav").createDirectory();
    // A well-formed WAV with zero frames opens normally, which is why it gets a message of its own
    // instead of the unreadable one.
    writeWav (scratch.file ("empty.wav"), juce::AudioBuffer<float> (1, 0), 44100.0);

    const struct
    {
        const char* fileName;
        const char* message;
    } cases[] = {
        { "song.xyz", "Vespra can't read song.xyz." },
        { "missing.wav", "Vespra can't read missing.wav." },
        { "garbage.wav", "Vespra can't read garbage.wav." },
        { "folder.wav", "Vespra can't read folder.wav." },
        { "empty.wav", "The file holds no audio." },
    };

    for (const auto& c : cases)
    {
        // Declared inside the loop so that a message left by one case cannot satisfy the next.
        juce::String error;
        EXPECT_EQ (SampleFiles::load (scratch.file (c.fileName), error), nullptr) << c.fileName;
        EXPECT_EQ (error, c.message);
    }
}

// Headers that declare what no real file holds: the frame count would overflow
// the buffer's size, the reader would divide by a zero frame size or never
// finish, so the file is refused instead of read.
TEST (SampleFiles, RefusesAbsurdHeaders)
{
    const struct
    {
        const char* name;
        // The values stand for format tag, channels, sample rate, bits per sample and declared
        // data bytes. In the first row 60 s at 0x7fffffff Hz would be about 1.3e11 frames, far
        // beyond an int. In the last, 2000 channels of 3 bytes make a frame of 6000 bytes.
        WavHeader header;
    } cases[] = {
        { "rateOverflowingTheFrameCount", { 1, 1, 0x7fffffffu, 8, 0xffffffffULL } },
        { "rateBelowOneKilohertz", { 1, 1, 500, 16, 4 } },
        { "rateAbove768Kilohertz", { 1, 1, 1000000, 16, 4 } },
        { "moreChannelsThanAReadCanHold", { 1, 2000, 44100, 24, 0xffffffffULL } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScratchFolder scratch;
        const auto file = writeCrafted (scratch, "crafted.wav", c.header);
        juce::String error;
        EXPECT_EQ (SampleFiles::load (file, error), nullptr);
        EXPECT_EQ (error, "Vespra can't read crafted.wav.");

        // The framework itself accepts these headers and returns a reader, so the refusal has to
        // come from fromReader(). It has no file to name, and its message uses the format's name
        // instead.
        juce::WavAudioFormat wav;
        // The reader takes over the released stream. The final true makes the format delete the
        // stream if no reader can be made.
        const std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (SampleFiles::fromReader (*reader, error), nullptr);
        EXPECT_EQ (error, "Vespra can't read WAV file.");
    }
}

TEST (SampleFiles, RefusesAnAiffWithoutAFrameSize)
{
    // A COMM chunk with 0 bits per sample and no sound data chunk.
    juce::MemoryOutputStream out;
    out.write ("FORM", 4);
    // The FORM size leaves out its own 8-byte header: 4 for the AIFF tag, 8 for the COMM header
    // and 18 for its body, 30 in all.
    out.writeIntBigEndian (4 + 8 + 18);
    out.write ("AIFF", 4);
    out.write ("COMM", 4);
    // The body is 2 bytes of channels, 4 of frames, 2 of bits and 10 of sample rate. AIFF is
    // big-endian throughout.
    out.writeIntBigEndian (18);
    out.writeShortBigEndian (1); // channels
    out.writeIntBigEndian (1000); // frames
    out.writeShortBigEndian (0); // bits per sample
    // AIFF stores the rate as a ten-byte extended float, for which C++ has no portable type, so
    // the bytes are written out.
    const juce::uint8 rate44100[] = { 0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0 };
    out.write (rate44100, sizeof (rate44100));

    ScratchFolder scratch;
    const auto file = scratch.file ("crafted.aif");
    file.replaceWithData (out.getData(), out.getDataSize());
    juce::String error;
    EXPECT_EQ (SampleFiles::load (file, error), nullptr);
    EXPECT_EQ (error, "Vespra can't read crafted.aif.");
}

// A plausible rate with an enormous length (as streamed WAVs declare) reads the
// frames that are there and stops at 60 seconds, whatever the header says.
TEST (SampleFiles, BoundsAHugeDeclaredLengthToSixtySeconds)
{
    // Sixty seconds of 8 kHz 16-bit mono take 960000 bytes. Both declared lengths are far above
    // that, and the second does not fit in 32 bits.
    for (const auto declared : { 0xffffffffULL, 1ULL << 62 })
    {
        SCOPED_TRACE (declared);
        ScratchFolder scratch;
        // A 16-bit value of 8192 is 8192 / 32768 = 0.25, which a float holds exactly, so the check
        // below can ask for equality.
        const std::vector<juce::int16> frames (800, 8192);
        const auto file = writeCrafted (scratch, "streamed.wav", { 1, 1, 8000, 16, declared }, frames);
        juce::String error;
        const auto sample = SampleFiles::load (file, error);
        ASSERT_NE (sample, nullptr) << error;
        // The buffer has the full 480000 frames although 800 were stored. Frame 799 is the last
        // real one, and everything after it must be silent, not uninitialised memory.
        ASSERT_EQ (sample->buffer.getNumSamples(), 8000 * 60);
        EXPECT_EQ (sample->buffer.getSample (0, 799), 0.25f);
        EXPECT_EQ (sample->buffer.getMagnitude (0, 800, 8000 * 60 - 800), 0.0f);
    }
}

constexpr bool sanitizerReservesAddressSpace = VESPRA_SANITIZED_BUILD;

#ifndef _WIN32
// The first number in statm is the process's total virtual size in pages, the same quantity that
// RLIMIT_AS limits, so the two can be added up in bytes.
rlim_t addressSpaceInUse()
{
    std::ifstream statm ("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    return pages * (rlim_t) sysconf (_SC_PAGESIZE);
}
#endif

TEST (SampleFiles, ReportsALengthThatCannotBeAllocatedAsUnreadable)
{
    if (sanitizerReservesAddressSpace)
        GTEST_SKIP() << "the sanitizer's shadow memory needs the address space";
#ifdef _WIN32
    GTEST_SKIP() << "Windows limits a process's memory only through a job, which Wine accepts but does not enforce";
#else

    // 60 s of 768 kHz stereo wants 368 MB; the process may have 64 MB more.
    ScratchFolder scratch;
    // Format tag 3 means float samples: 768000 * 60 frames * 2 channels * 4 bytes is 368.6 million
    // bytes. The header declares the length without that much data being on disk.
    const auto file = writeCrafted (scratch, "big.wav", { 3, 2, 768000, 32, 0xffffffffULL });
    juce::String error;
    // Declared outside the block so that the result outlives the limit. The checks and their
    // messages then run with normal memory again.
    SampleData::Ptr sample;
    {
        const ScopedLimit limit (RLIMIT_AS, addressSpaceInUse() + (64u << 20));
        sample = SampleFiles::load (file, error);
    }
    EXPECT_EQ (sample, nullptr);
    EXPECT_EQ (error, "Vespra can't read big.wav.");
#endif
}

// Values above full scale stay (a float file may hold them) up to 2^16, far
// beyond any recording and far inside what the engine's arithmetic holds.
TEST (SampleFiles, TurnsNonFiniteFloatsIntoSilenceAndBoundsHugeOnes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // The values around the bound show that it is inclusive: -65536 stays as it is while 65537
    // becomes 65536. Non-finite values turn into 0 and not into the bound, even infinity.
    const std::vector<float> stored{ 0.5f, nan, inf, -inf, -0.5f, 2.0f, 32767.0f, -65536.0f, 65537.0f, -1.0e17f, 3.4e38f };
    const std::vector<float> expected{ 0.5f, 0.0f, 0.0f, 0.0f, -0.5f, 2.0f, 32767.0f, -65536.0f, 65536.0f, -65536.0f, 65536.0f };

    ScratchFolder scratch;
    const auto file = scratch.file ("float.wav");
    const auto block = wavFile ({ 3, 1, 44100, 32, stored.size() * sizeof (float) }, stored.data(), stored.size() * sizeof (float));
    file.replaceWithData (block.getData(), block.getSize());

    juce::String error;
    const auto sample = SampleFiles::load (file, error);
    ASSERT_NE (sample, nullptr) << error;
    ASSERT_EQ (sample->buffer.getNumSamples(), (int) expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (sample->buffer.getSample (0, (int) i), expected[i]) << i;

    // The gain must be computed from the cleaned samples. One NaN or infinity left in the sum
    // would spoil the whole RMS, so the result is compared with the gain of the expected values.
    juce::AudioBuffer<float> clean (1, (int) expected.size());
    clean.copyFrom (0, 0, expected.data(), (int) expected.size());
    EXPECT_EQ (sample->normGain, gainOf (clean, 44100.0));
}
} // namespace
