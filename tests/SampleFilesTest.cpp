/*
 * Checks how sound files become samples and samples become files, on real files in a scratch
 * folder that each test makes for itself. Loading is followed from the format list through the
 * reader to a buffer cut in length and channels, cleaned of non-finite values and given a gain;
 * saving is followed to 24-bit audio that replaces its target only when it is complete. Failures
 * are provoked with crafted headers and with limits on memory and file size, and each has to come
 * back as a message, with files already there left as they were.
 */
#include "SampleFiles.h"
#include "SignalMeasures.h"
#include "SoundFileFixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

using namespace VespraTest;

namespace
{
using Vespra::SampleData;
namespace SampleFiles = Vespra::SampleFiles;

// One step of a signed 24-bit sample, 1 / 2^23 of full scale: the tolerance for audio that has
// been through 24-bit storage once.
constexpr double oneLsb24 = 1.0 / 8388608.0;

// Wraps a buffer without analysing it, so normGain keeps its initial value; gainOf runs the
// analysis where a test needs it.
SampleData::Ptr makeSample (juce::AudioBuffer<float> buffer, double sampleRate)
{
    SampleData::Ptr sample = new SampleData();
    sample->buffer = std::move (buffer);
    sample->sampleRate = sampleRate;
    return sample;
}

//==============================================================================
TEST (SampleFiles, FormatsAreThePlatformsInTheFrameworksOrder)
{
    juce::StringArray names;

    for (auto* format : SampleFiles::formats())
        names.add (format->getFormatName());

    // Joined into one string, so that a failure shows the whole list and its order at once.
    EXPECT_EQ (names.joinIntoString ("|"), "WAV file|AIFF file|FLAC file|Ogg-Vorbis file|MP3 file");
    EXPECT_EQ (SampleFiles::loadWildcard(), "*.wav;*.bwf;*.aiff;*.aif;*.flac;*.ogg;*.mp3");
    // Narrower than the load list: Ogg and MP3 can be read but are not offered for saving.
    EXPECT_EQ (SampleFiles::saveWildcard(), "*.wav;*.aif;*.aiff;*.flac");
}

//==============================================================================
struct ReadCase
{
    const char* fileName;
    int channels;
    // A range, because an MP3 decoder hands out whole frames of 1152 samples and so may return
    // more than was encoded. The lossless formats set both ends to the same number.
    int minFrames, maxFrames;
    // Allowed distance from the peak of 0.5 and from the gain of 2, wider for the lossy formats.
    float levelTolerance, gainTolerance;
};

// GoogleTest finds this function by the argument's type and prints the file name for a failing
// case instead of the bytes of the struct.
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

    // The fixture is copied under the name of the case, so the checks of name and path below hold
    // for it too. The extension is compared without regard to case, which song.MP3 relies on.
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
    ASSERT_NE (sample, nullptr) << error;
    EXPECT_EQ (sample->name, file.getFileNameWithoutExtension());
    EXPECT_EQ (sample->path, file.getFullPathName());
    EXPECT_EQ (sample->sampleRate, rate);
    EXPECT_EQ (sample->buffer.getNumChannels(), c.channels);
    EXPECT_GE (sample->buffer.getNumSamples(), c.minFrames);
    EXPECT_LE (sample->buffer.getNumSamples(), c.maxFrames);
    // Leaves out 2400 frames at each end, where a lossy codec's padding and onset would disturb
    // the pitch. Of 22050 frames, 17250 remain.
    EXPECT_NEAR (frequencyOf (sample->buffer.getReadPointer (0) + 2400, sample->buffer.getNumSamples() - 2 * 2400, rate), 440.0, 0.5);
    EXPECT_NEAR (sample->buffer.getMagnitude (0, sample->buffer.getNumSamples()), 0.5f, c.levelTolerance);
    EXPECT_NEAR (sample->normGain, 2.0f, c.gainTolerance); // RMS 0.5 / sqrt 2 raised to 1 / sqrt 2
}

// The MP3 cases may hold up to two extra codec frames, 22050 + 2304 = 24354. The second one
// repeats the first with a capital extension, so the choice of reader must ignore case.
INSTANTIATE_TEST_SUITE_P (EveryFormat,
                          SampleFilesRead,
                          ::testing::Values (ReadCase{ "sine.wav", 2, 22050, 22050, 0.001f, 0.01f },
                                             ReadCase{ "sine.aiff", 2, 22050, 22050, 0.001f, 0.01f },
                                             ReadCase{ "sine.flac", 2, 22050, 22050, 0.001f, 0.01f },
                                             ReadCase{ "sine.ogg", 2, 22050, 22050, 0.05f, 0.1f },
                                             ReadCase{ "sine.mp3", 1, 22050, 22050 + 2 * 1152, 0.05f, 0.2f },
                                             ReadCase{ "song.MP3", 1, 22050, 22050 + 2 * 1152, 0.05f, 0.2f }));

//==============================================================================
struct SaveCase
{
    const char* fileName;
    // Kept apart from the extension, because the two need not agree: the case take.mp3 expects a
    // WAV file.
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
    // A rate other than the common 44100 Hz, so that a writer or reader falling back to that rate
    // would be noticed.
    auto sample = makeSample (noise (2, 4410, 0.9f), 48000.0);
    sample->buffer.setSample (0, 10, 1.5f); // beyond full scale: clipped
    sample->buffer.setSample (1, 20, -1.5f);

    juce::String error;
    ASSERT_TRUE (SampleFiles::save (*sample, file, error)) << error;
    EXPECT_TRUE (error.isEmpty());
    // The target is the only file in the folder, so saving left no temporary file behind.
    EXPECT_EQ (scratch.contents(), juce::StringArray (file.getFileName()));

    // Opened by the format expected, whatever the extension says.
    auto* const* format = std::find_if (SampleFiles::formats().begin(), SampleFiles::formats().end(), [] (auto* f)
                                        { return f->getFormatName() == GetParam().formatName; });
    // The reader takes over the released stream, and the last argument has the framework delete it
    // if opening fails.
    const std::unique_ptr<juce::AudioFormatReader> reader ((*format)->createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->bitsPerSample, 24u);

    const auto loaded = SampleFiles::fromReader (*reader, error);
    ASSERT_NE (loaded, nullptr) << error;
    EXPECT_EQ (loaded->sampleRate, 48000.0);

    // The expected audio is a copy with the two loud samples set to full scale. The highest 24-bit
    // value is 8388607 / 8388608, one step below 1.0, so the positive peak matches only within the
    // tolerance, while -1.0 can be stored exactly.
    auto clipped = sample->buffer;
    clipped.setSample (0, 10, 1.0f);
    clipped.setSample (1, 20, -1.0f);
    expectSameAudio (clipped, loaded->buffer, oneLsb24);
}

// Upper-case extensions choose the same format as lower-case ones, and an extension that cannot be
// written falls back to WAV.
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
    // Scaling by 8388607 and dividing by 8388608 puts each value on a 24-bit step without passing
    // the highest positive one. A float has 24 significant bits, so these values are held exactly
    // and can be compared with a tolerance of 0.
    auto buffer = noise (2, 4410, 1.0f);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, std::round (buffer.getSample (ch, i) * 8388607.0f) / 8388608.0f);
    // Places both ends of the range in the buffer: the highest positive step and the lowest
    // negative one, which are not symmetrical.
    buffer.setSample (0, 0, 8388607.0f / 8388608.0f);
    buffer.setSample (1, 0, -1.0f);

    for (const auto* name : { "take.wav", "take.aiff", "take.flac" })
    {
        const auto file = scratch.file (name);
        auto sample = makeSample (buffer, 44100.0);
        // Each round saves what the previous one loaded, but the comparison is with the first
        // buffer, so a small error in each pass would add up and show.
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
TEST (SampleFiles, CutsAFileToItsFirstSixtySeconds)
{
    // A low rate keeps the files small: 60 seconds are 120000 frames. It must stay above the 1 kHz
    // below which RefusesAbsurdHeaders expects a file to be refused.
    constexpr double rate = 2000.0;
    const struct
    {
        // The lengths are 90 seconds, exactly 60 seconds, and one frame less, so both sides of the
        // limit are covered.
        int frames, expected;
    } cases[] = { { 180000, 120000 }, { 120000, 120000 }, { 119999, 119999 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.frames);
        ScratchFolder scratch;
        const auto file = scratch.file ("long.wav");
        juce::AudioBuffer<float> ramp (1, c.frames);

        // The ramp climbs from 0 to 0.4995 and starts again every 1000 frames; frame 250 holds
        // 0.125. A read that starts a few frames off would give different values.
        for (int i = 0; i < c.frames; ++i)
            ramp.setSample (0, i, (float) (i % 1000) / 2000.0f);

        writeWav (file, ramp, rate, 24);
        juce::String error;
        const auto sample = SampleFiles::load (file, error);
        ASSERT_NE (sample, nullptr) << error;
        // Shortens the ramp while keeping its contents, so the sample is compared with the first
        // frames of the file and not merely with any stretch of the right length.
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
        juce::AudioBuffer<float> levels (channels, 1000);

        // Every channel has its own constant level, 0.1 for the first up to 0.6 for the sixth. A
        // mixdown would show: the average of all six is 0.35, while the first two channels must
        // stay at 0.1 and 0.2.
        for (int channel = 0; channel < channels; ++channel)
            juce::FloatVectorOperations::fill (levels.getWritePointer (channel), 0.1f * (float) (channel + 1), 1000);

        writeWav (file, levels, 44100.0, 24);
        juce::String error;
        const auto sample = SampleFiles::load (file, error);
        ASSERT_NE (sample, nullptr) << error;
        // Checked with an assertion, since the loop after it reads as many channels as the buffer
        // has.
        ASSERT_EQ (sample->buffer.getNumChannels(), std::min (channels, 2));

        for (int channel = 0; channel < sample->buffer.getNumChannels(); ++channel)
            EXPECT_NEAR (sample->buffer.getSample (channel, 500), 0.1f * (float) (channel + 1), oneLsb24);
    }
}

//==============================================================================
juce::AudioBuffer<float> clickInNearSilence()
{
    // At 1000 Hz this makes 200 windows, with the click in one of the louder half. Its energy,
    // 0.25 / 50, spread over 100 windows gives an RMS near 0.007 and would ask for a gain of about
    // 100. The test expects 4, which lifts the peak of 0.5 to 2.0.
    juce::AudioBuffer<float> buffer (1, 10000);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 1.0e-5f, 10000);
    buffer.setSample (0, 5000, 0.5f);
    return buffer;
}

// The right channel stays silent, so the energy averaged over both is half that of the left. At a
// level of 0.5 that is 0.125, an RMS of 0.354 and a gain of 2, where the left channel alone would
// give 1.414.
juce::AudioBuffer<float> leftOnly (float level)
{
    juce::AudioBuffer<float> buffer (2, 200);
    buffer.clear();
    buffer.copyFrom (0, 0, squareWindows ({ level }, 50, 200), 0, 0, 200);
    return buffer;
}

// Replaces every seventh frame, starting with the first, so each window of 50 frames holds both
// replaced and ordinary values.
juce::AudioBuffer<float> withNonFinite (float value)
{
    auto buffer = squareWindows ({ 0.5f }, 50, 200);
    for (int i = 0; i < 200; i += 7)
        buffer.setSample (0, i, value);
    return buffer;
}

// The same square with zeros where withNonFinite() puts NaN or infinity.
juce::AudioBuffer<float> withZeros()
{
    return withNonFinite (0.0f);
}

// Runs the analysis alone, with no file involved. The buffer is taken by value, so the signals in
// a table of cases stay as they are.
float gainOf (juce::AudioBuffer<float> buffer, double sampleRate = 1000.0)
{
    auto sample = makeSample (std::move (buffer), sampleRate);
    SampleFiles::analyse (*sample);
    return sample->normGain;
}

// At 1000 Hz a window is 50 frames.
TEST (SampleFiles, GainBringsTheLoudestHalfToMinusThreeDecibels)
{
    // The gain is 0.7071 divided by the RMS of the loudest windows, within limits. A square of 0.5
    // gives 1.414. At 0.0001 the quotient would be 7071 and is capped at 63.1; at 100 it would be
    // 0.00707 and is raised to 0.01. Silence, or a signal too weak to count, keeps a gain of 1.
    const struct
    {
        const char* name;
        // How many windows count shows in two cases: of three only the loudest is used, of four
        // the loudest two. Levels of 0.5 and 0.3 average to an energy of 0.17, an RMS of 0.412 and
        // a gain of about 1.715.
        juce::AudioBuffer<float> signal;
        // For the short last window, 120 frames split into 50, 50 and 20. Averaged over its own 20
        // frames the last has an RMS of 0.5 and a gain of 1.414; divided by 50 instead, it would
        // come out near 2.24.
        float expected;
    } cases[] = {
        { "fullScaleSquare", squareWindows ({ 1.0f }, 50, 1000), 0.70710677f },
        { "clickLimitedByPeak", clickInNearSilence(), 4.0f },
        { "veryQuietCapped", squareWindows ({ 1.0e-4f }, 50, 1000), 63.095745f },
        { "loudFloored", squareWindows ({ 100.0f }, 50, 1000), 0.01f },
        { "silence", squareWindows ({ 0.0f }, 50, 1000), 1.0f },
        { "belowTheSilenceThreshold", squareWindows ({ 5.0e-7f }, 50, 1000), 1.0f },
        { "noFrames", juce::AudioBuffer<float> (1, 0), 1.0f },
        { "shorterThanAWindow", squareWindows ({ 0.5f }, 50, 30), 1.4142135f },
        { "threeWindowsTakeTheLoudest", squareWindows ({ 0.5f, 0.1f, 0.1f }, 50, 150), 1.4142135f },
        { "fourWindowsTakeTheLoudestTwo", squareWindows ({ 0.5f, 0.3f, 0.1f, 0.1f }, 50, 200), 0.70710677f / std::sqrt ((0.25f + 0.09f) / 2.0f) },
        { "shortLastWindowOverItsOwnFrames", squareWindows ({ 0.1f, 0.1f, 0.5f }, 50, 120), 1.4142135f },
        { "energyAveragedOverChannels", leftOnly (0.5f), 2.0f },
        { "nanCountsAsSilence", withNonFinite (std::numeric_limits<float>::quiet_NaN()), gainOf (withZeros()) },
        { "infinityCountsAsSilence", withNonFinite (std::numeric_limits<float>::infinity()), gainOf (withZeros()) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The tolerance is relative to the expected gain, since the gains range from 0.01 to 63.
        EXPECT_NEAR (gainOf (c.signal), c.expected, c.expected * 1.0e-5f);
    }
}

//==============================================================================
TEST (SampleFiles, ReportsEveryLoadFailureWithItsMessage)
{
    ScratchFolder scratch;
    scratch.file ("song.xyz").replaceWithText ("not a sound");
    // Begins like a WAV file but has no usable header, so the extension finds a reader that then
    // cannot open it.
    scratch.file ("garbage.wav").replaceWithText ("RIFF but nothing a WAV reader can use");
    scratch.file ("folder.wav").createDirectory();
    // A valid WAV file with no frames. It can be opened, so it gets a message of its own instead
    // of the one for unreadable files.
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
        // The fields are the format tag (1 for integer, 3 for float samples), the channels, the
        // rate, the bits per sample and the declared size of the data in bytes. A rate of
        // 0x7fffffff times 60 seconds is about 129 billion frames, far more than an int can count.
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

        juce::WavAudioFormat wav;
        // The framework's own reader accepts these headers, as the next assertion confirms, so the
        // refusal has to come from fromReader. That is also the path by which the host state
        // restores its sample.
        const std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (SampleFiles::fromReader (*reader, error), nullptr);
        // Without a file at hand, the message names the reader's format in place of a file name.
        EXPECT_EQ (error, "Vespra can't read WAV file.");
    }
}

TEST (SampleFiles, RefusesAnAiffWithoutAFrameSize)
{
    // A COMM chunk with 0 bits per sample and no sound data chunk.
    juce::MemoryOutputStream out;
    out.write ("FORM", 4);
    // The size counts what follows it: 4 bytes for the AIFF type, 8 for the header of the COMM
    // chunk and 18 for its body. That body is made of 2 bytes of channels, 4 of frames, 2 of bits
    // and 10 of rate.
    out.writeIntBigEndian (4 + 8 + 18);
    out.write ("AIFF", 4);
    out.write ("COMM", 4);
    out.writeIntBigEndian (18);
    out.writeShortBigEndian (1); // channels
    out.writeIntBigEndian (1000); // frames
    out.writeShortBigEndian (0); // bits per sample
    // AIFF stores the sample rate as a ten-byte extended float, which is why it is written as raw
    // bytes.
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
    // The first length is the largest a 32-bit size field can hold; the second needs 64 bits, so
    // arithmetic on the length is tried beyond the 32-bit range too.
    for (const auto declared : { 0xffffffffULL, 1ULL << 62 })
    {
        SCOPED_TRACE (declared);
        ScratchFolder scratch;
        // A tenth of a second at 8000 Hz. The value 8192 is a quarter of the 16-bit full scale of
        // 32768 and reads back as exactly 0.25.
        const std::vector<juce::int16> frames (800, 8192);
        const auto file = writeCrafted (scratch, "streamed.wav", { 1, 1, 8000, 16, declared }, frames);
        juce::String error;
        const auto sample = SampleFiles::load (file, error);
        ASSERT_NE (sample, nullptr) << error;
        // The buffer's length follows the declared length cut to 60 seconds, 480000 frames, and
        // not the 800 frames present. The checks below find the last real frame in its place and
        // silence in all that follows.
        ASSERT_EQ (sample->buffer.getNumSamples(), 8000 * 60);
        EXPECT_EQ (sample->buffer.getSample (0, 799), 0.25f);
        EXPECT_EQ (sample->buffer.getMagnitude (0, 800, 8000 * 60 - 800), 0.0f);
    }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// These sanitizers reserve huge ranges of addresses, so a limit placed just above the current use
// would not measure the sample's allocation.
constexpr bool sanitizerReservesAddressSpace = true;
#else
constexpr bool sanitizerReservesAddressSpace = false;
#endif

// The first number in statm is the size of the process's address space in pages. With pages of
// 4096 bytes, 1000 pages are 4096000 bytes. This relies on the proc file system of Linux.
rlim_t addressSpaceInUse()
{
    std::ifstream statm ("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    return pages * (rlim_t) sysconf (_SC_PAGESIZE);
}

TEST (SampleFiles, ReportsALengthThatCannotBeAllocatedAsUnreadable)
{
    if (sanitizerReservesAddressSpace)
        GTEST_SKIP() << "the sanitizer's shadow memory needs the address space";

    // 60 s of 768 kHz stereo wants 368 MB; the process may have 64 MB more.
    ScratchFolder scratch;
    // The rate of 768 kHz is the highest that is not refused for itself, so the allocation is what
    // has to fail. Two channels of four-byte floats for 60 seconds come to 368640000 bytes.
    const auto file = writeCrafted (scratch, "big.wav", { 3, 2, 768000, 32, 0xffffffffULL });
    juce::String error;
    SampleData::Ptr sample;
    {
        // The limit counts all addresses of the process, so the current use is added to the
        // allowance. It covers the load alone: the checks after the block may need memory of their
        // own to report a failure.
        const ScopedLimit limit (RLIMIT_AS, addressSpaceInUse() + (64u << 20));
        sample = SampleFiles::load (file, error);
    }
    EXPECT_EQ (sample, nullptr);
    EXPECT_EQ (error, "Vespra can't read big.wav.");
}

TEST (SampleFiles, TurnsNonFiniteFloatsIntoSilence)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // The last value is finite but above full scale. It has to come back as 2.0, because loading
    // replaces non-finite values only and does not clip.
    const std::vector<float> stored{ 0.5f, nan, inf, -inf, -0.5f, 2.0f };
    const std::vector<float> expected{ 0.5f, 0.0f, 0.0f, 0.0f, -0.5f, 2.0f };

    ScratchFolder scratch;
    const auto file = scratch.file ("float.wav");
    // Six floats of four bytes make a data size of 24, declared in the header and supplied as the
    // data.
    const auto block = wavFile ({ 3, 1, 44100, 32, stored.size() * sizeof (float) }, stored.data(), stored.size() * sizeof (float));
    file.replaceWithData (block.getData(), block.getSize());

    juce::String error;
    const auto sample = SampleFiles::load (file, error);
    ASSERT_NE (sample, nullptr) << error;
    ASSERT_EQ (sample->buffer.getNumSamples(), (int) expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (sample->buffer.getSample (0, (int) i), expected[i]) << i;

    juce::AudioBuffer<float> clean (1, (int) expected.size());
    clean.copyFrom (0, 0, expected.data(), (int) expected.size());
    // The gain must equal that of a signal which had zeros there from the start. A single NaN
    // reaching the sum of energies would spoil the gain for the whole sample.
    EXPECT_EQ (sample->normGain, gainOf (clean, 44100.0));
}

//==============================================================================
/** A memory stream that tells when it has been deleted. */
struct WatchedStream : juce::MemoryOutputStream
{
    // The flag belongs to the caller and must outlive the stream, which sets it when destroyed.
    explicit WatchedStream (bool& deletedFlag)
        : deleted (deletedFlag) {}
    ~WatchedStream() override { deleted = true; }
    bool& deleted;
};

TEST (SampleFiles, WriteFreesTheStreamWhenNoWriterCanBeMade)
{
    const auto sample = makeSample (sine (1, 100, 44100.0, 440.0, 0.5f), 44100.0);
    // FLAC cannot describe a rate of 5 MHz, so the format can write in general but declines this
    // sample. MP3 fails differently, having no writer at all.
    const auto flacRefusingTheRate = makeSample (sine (1, 100, 44100.0, 440.0, 0.5f), 5.0e6);
    juce::MP3AudioFormat mp3;
    juce::FlacAudioFormat flac;

    const struct
    {
        const char* name;
        const SampleData& sample;
        juce::AudioFormat& format;
    } cases[] = { { "mp3IsReadOnly", *sample, mp3 }, { "flacRefusesTheRate", *flacRefusingTheRate, flac } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        bool deleted = false;
        // Ownership of the stream passes into write, which must release it even when the format
        // returns no writer. The flag is declared inside the loop, so each case starts with a
        // fresh one.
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
    // The stream fills the block from its start and trims it to the written size when destroyed.
    // Since write has taken over the stream, the block is complete once the call returns.
    ASSERT_TRUE (SampleFiles::write (*sample, flac, std::make_unique<juce::MemoryOutputStream> (block, false)));

    const std::unique_ptr<juce::AudioFormatReader> reader (
        flac.createReaderFor (new juce::MemoryInputStream (block, false), true));
    ASSERT_NE (reader, nullptr);
    juce::String error;
    const auto restored = SampleFiles::fromReader (*reader, error);
    ASSERT_NE (restored, nullptr) << error;
    expectSameAudio (sample->buffer, restored->buffer, oneLsb24);
}

TEST (SampleFiles, WritesAnEmptySample)
{
    // Writing no frames counts as success, although loading a file without frames is reported as
    // an error.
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
    // Writing over its beginning would leave a long tail behind.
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
    // The parent folder is never created. Saving must not create it either, as the empty scratch
    // folder shows at the end.
    const auto file = scratch.file ("missing").getChildFile ("take.wav");
    const auto sample = makeSample (sine (1, 1000, 44100.0, 440.0, 0.5f), 44100.0);
    juce::String error;
    EXPECT_FALSE (SampleFiles::save (*sample, file, error));
    // This message gives the full path, where the one for a failed write gives only the file name.
    EXPECT_EQ (error, "Vespra can't write to " + file.getFullPathName() + ".");
    EXPECT_TRUE (scratch.contents().isEmpty());
}

TEST (SampleFiles, SaveThatCannotReplaceLeavesTheTargetAlone)
{
    ScratchFolder scratch;
    const auto target = scratch.file ("take.wav");
    // A folder that is not empty stands where the file should go, so the audio can be written but
    // cannot take its place. Afterwards the folder and its contents must be intact, with no
    // temporary file next to them.
    target.createDirectory();
    target.getChildFile ("inside.txt").replaceWithText ("kept");
    const auto sample = makeSample (sine (1, 1000, 44100.0, 440.0, 0.5f), 44100.0);

    juce::String error;
    EXPECT_FALSE (SampleFiles::save (*sample, target, error));
    EXPECT_EQ (error, "Writing take.wav failed.");
    EXPECT_EQ (scratch.contents(), juce::StringArray ("take.wav"));
    EXPECT_EQ (target.getChildFile ("inside.txt").loadFileAsString(), "kept");
}

struct FailedSaveCase
{
    const char* fileName;
    // In 24 bits, 44100 frames take 132300 bytes uncompressed and 2000 frames take 6000, so both
    // lengths exceed the limit of 4096 bytes.
    int frames; // 1 s fails while writing; 2000 frames fit the stream's buffer and fail as it is emptied
};

void PrintTo (const FailedSaveCase& c, std::ostream* os) { *os << c.fileName << " " << c.frames; }

class SampleFilesFailedSave : public ::testing::TestWithParam<FailedSaveCase>
{
};

// A disk that fills up: files cannot grow past 4 KB.
TEST_P (SampleFilesFailedSave, ReportsTheFailureAndKeepsTheOldFile)
{
    ScratchFolder scratch;
    const auto file = scratch.file (GetParam().fileName);
    // Written before the limit applies, and compared byte for byte afterwards: a save that opened
    // the target directly would already have emptied it.
    file.replaceWithText ("the previous take");
    const auto before = bytesOf (file);
    const auto sample = makeSample (noise (1, GetParam().frames, 0.9f), 44100.0);

    juce::String error;
    bool saved = true;
    {
        // Limited to the save itself, so the limit is lifted before the checks run and a test
        // report written to a file is not cut short.
        const ScopedFileSizeLimit diskFull (4096);
        saved = SampleFiles::save (*sample, file, error);
    }
    EXPECT_FALSE (saved);
    EXPECT_EQ (error, "Writing " + file.getFileName() + " failed.");
    EXPECT_EQ (bytesOf (file), before);
    // The partly written temporary file has to be gone as well, leaving only the old take.
    EXPECT_EQ (scratch.contents(), juce::StringArray (file.getFileName()));
}

// Each writable format is tried with both lengths, because an error that appears only when the
// stream is emptied at the end is easily lost after every earlier write has succeeded.
INSTANTIATE_TEST_SUITE_P (PartWayAndAtClose,
                          SampleFilesFailedSave,
                          ::testing::Values (FailedSaveCase{ "take.wav", 44100 },
                                             FailedSaveCase{ "take.wav", 2000 },
                                             FailedSaveCase{ "take.aif", 44100 },
                                             FailedSaveCase{ "take.aif", 2000 },
                                             FailedSaveCase{ "take.flac", 44100 },
                                             FailedSaveCase{ "take.flac", 2000 }));
} // namespace
