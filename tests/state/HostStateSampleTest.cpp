// The sample in the state block: its FLAC copy, its path, and what a restore
// makes of either.

#include "state/HostState.h"

#include "HostStateFixture.h"

#include <future>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace VespraTest;

namespace
{
/** A pipe that a reader opening its path waits on until a writer comes: a
    FIFO in the folder, or a named pipe on Windows. */
class BlockingPipe
{
public:
#ifdef _WIN32
    explicit BlockingPipe (const juce::File&)
        : path ("\\\\.\\pipe\\vespra-test-" + juce::String (GetCurrentProcessId())), handle (CreateNamedPipeW (path.toWideCharPointer(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 0, 0, nullptr))
    {
    }

    ~BlockingPipe() { CloseHandle (handle); }

    bool made() const { return handle != INVALID_HANDLE_VALUE; }

    /** Lets a reader that waits go on: the pipe's other end lets it go. */
    void releaseReader() { DisconnectNamedPipe (handle); }
#else
    explicit BlockingPipe (const juce::File& folder)
        : path (folder.getChildFile ("fifo.wav").getFullPathName()), madeOk (mkfifo (path.toRawUTF8(), 0600) == 0)
    {
    }

    bool made() const { return madeOk; }

    /** Lets a reader that waits go on: a writer comes and goes. */
    void releaseReader()
    {
        const int writer = open (path.toRawUTF8(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            close (writer);
    }
#endif

    const juce::String path;

private:
#ifdef _WIN32
    HANDLE handle;
#else
    bool madeOk;
#endif
};
} // namespace

// Hosts save and restore a project again and again: after its first trip
// through 24-bit FLAC a sample must come back unchanged every time, loud
// values (above half scale) included.
TEST_F (HostStateTest, ASampleComesBackUnchangedFromEverySaveAfterTheFirst)
{
    restore (*target, block);
    auto third = makeProcessor();
    restore (*third, savedState (*target));

    const auto once = target->currentSample();
    const auto twice = third->currentSample();
    ASSERT_NE (once, nullptr);
    ASSERT_NE (twice, nullptr);
    ASSERT_EQ (twice->buffer.getNumSamples(), once->buffer.getNumSamples());

    int changed = 0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < once->buffer.getNumSamples(); ++i)
            changed += once->buffer.getSample (ch, i) != twice->buffer.getSample (ch, i) ? 1 : 0;
    EXPECT_EQ (changed, 0) << "values changed by the second trip, of " << 2 * once->buffer.getNumSamples()
                           << " (a float writer scaling by 2^31 - 1 where the reader divides by 2^31"
                              " takes one step off loud positive values at every trip)";
}

TEST_F (HostStateTest, TheSampleComesFromItsFlacCopyElseFromItsFile)
{
    // The file exists, with other content than the copy: which one came back shows.
    const auto file = scratch.folder.getChildFile ("kept.wav");
    juce::String error;
    ASSERT_TRUE (Vespra::SampleFiles::save (*sineSample (4410, 44100.0, 1), file, error)) << error;

    const auto sampleWith = [&] (const char* flac)
    {
        restoreEdited ([&] (juce::XmlElement& root)
                       {
            auto* sample = root.getChildByName ("Sample");
            sample->setAttribute ("path", file.getFullPathName());
            if (flac != nullptr)
                sample->setAttribute ("flac", flac); });
        return target->currentSample();
    };

    const auto fromCopy = sampleWith (nullptr);
    ASSERT_NE (fromCopy, nullptr);
    EXPECT_EQ (fromCopy->buffer.getNumSamples(), 24000);
    EXPECT_EQ (fromCopy->name, "Saved sine");
    EXPECT_EQ (fromCopy->path, file.getFullPathName());

    for (const auto* damaged : { "", "12.ABC", "-5.AAAA", "4.AAAAAA", "3.AAAA" })
    {
        const auto fromFile = sampleWith (damaged);
        ASSERT_NE (fromFile, nullptr) << damaged;
        EXPECT_EQ (fromFile->buffer.getNumSamples(), 4410) << damaged;
        EXPECT_EQ (fromFile->buffer.getNumChannels(), 1) << damaged;
        EXPECT_EQ (fromFile->name, "Saved sine") << damaged;
    }
}

TEST_F (HostStateTest, ASampleLongerThanSixtySecondsTravelsByPathOnly)
{
    auto longSample = sineSample (61000, 1000.0, 1);
    longSample->name = "long";
    longSample->path = scratch.folder.getChildFile ("long.wav").getFullPathName();
    source->setSample (longSample);

    const auto document = documentOf (savedState (*source));
    const auto* element = document->getChildByName ("Sample");
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("name"), "long");
    EXPECT_EQ (element->getStringAttribute ("path"), longSample->path);
    EXPECT_FALSE (element->hasAttribute ("flac"));
}

// A recording has no file to fall back on: its FLAC copy must hold it at
// any rate it can have, including those outside FLAC's streamable subset.
TEST_F (HostStateTest, ARecordingComesBackAtAnyRate)
{
    for (const double rate : { 44100.0, 96000.0, 532256.0, 705600.0, 768000.0 })
    {
        auto recording = sineSample (1000, rate, 1);
        recording->name = "Recording 1";
        recording->path = {};
        source->setSample (recording);
        restore (*target, savedState (*source));

        const auto restored = target->currentSample();
        ASSERT_NE (restored, nullptr) << rate;
        EXPECT_EQ (restored->sampleRate, rate);
        ASSERT_EQ (restored->buffer.getNumSamples(), 1000) << rate;
        float worst = 0.0f;
        for (int i = 0; i < 1000; ++i)
            worst = std::max (worst, std::abs (restored->buffer.getSample (0, i) - recording->buffer.getSample (0, i)));
        EXPECT_LE (worst, flacTolerance) << rate;
    }
}

TEST_F (HostStateTest, AFailedFlacWriteLeavesNoFlacAttribute)
{
    // The FLAC encoder takes at most eight channels.
    auto refused = sineSample (1000, 48000.0, 9);
    refused->name = "nine";
    refused->path = "/somewhere/nine.wav";
    source->setSample (refused);

    const auto document = documentOf (savedState (*source));
    const auto* element = document->getChildByName ("Sample");
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("name"), "nine");
    EXPECT_EQ (element->getStringAttribute ("path"), "/somewhere/nine.wav");
    EXPECT_FALSE (element->hasAttribute ("flac"));
}

TEST_F (HostStateTest, APathThatNamesNoRegularFileGivesNoSample)
{
    BlockingPipe fifo (scratch.folder);
    ASSERT_TRUE (fifo.made()) << fifo.path;
    const auto directory = scratch.folder.getChildFile ("folder.wav");
    ASSERT_TRUE (directory.createDirectory());

    for (const auto& path : { fifo.path, directory.getFullPathName(), scratch.folder.getChildFile ("missing.wav").getFullPathName(), juce::String ("relative/kept.wav"), juce::String ("/dev/zero") })
    {
        target->setSample (sineSample (10));
        const auto withPath = edited (block, [&] (juce::XmlElement& root)
                                      {
            auto* sample = root.getChildByName ("Sample");
            sample->setAttribute ("path", path);
            sample->removeAttribute ("flac"); });

        // Opening a FIFO blocks until a writer comes: if the restore hangs,
        // become that writer so the test can fail instead of hanging.
        auto restoring = std::async (std::launch::async, [&]
                                     { restore (*target, withPath); });
        if (restoring.wait_for (std::chrono::seconds (10)) != std::future_status::ready)
        {
            fifo.releaseReader();
            restoring.wait();
            ADD_FAILURE() << "restoring blocked on " << path;
        }

        EXPECT_EQ (target->currentSample(), nullptr) << path;
    }
}

TEST_F (HostStateTest, AFlacCopyDeclaringAnAbsurdRateOrLengthIsRefusedOrBounded)
{
    juce::MemoryBlock flac;
    juce::FlacAudioFormat format;
    ASSERT_TRUE (Vespra::SampleFiles::write (*sineSample (4800), format, std::make_unique<juce::MemoryOutputStream> (flac, false)));
    ASSERT_EQ (std::string (static_cast<const char*> (flac.getData()), 4), "fLaC");

    // STREAMINFO follows the 4-byte marker and its 4-byte block header: the
    // rate is the 20 bits from byte 18, the frame count the 36 bits from byte 21's low nibble.
    const auto withHeader = [&] (juce::uint32 rate, juce::uint64 frames)
    {
        auto copy = flac;
        auto* b = static_cast<juce::uint8*> (copy.getData());
        b[18] = (juce::uint8) (rate >> 12);
        b[19] = (juce::uint8) (rate >> 4);
        b[20] = (juce::uint8) ((b[20] & 0x0f) | ((rate & 0x0f) << 4));
        b[21] = (juce::uint8) ((b[21] & 0xf0) | ((frames >> 32) & 0x0f));
        for (int i = 0; i < 4; ++i)
            b[22 + i] = (juce::uint8) (frames >> (24 - 8 * i));
        return copy;
    };

    struct Case
    {
        juce::uint32 rate;
        juce::uint64 frames;
    };
    for (const auto& c : { Case{ 0xfffff, 4800 }, Case{ 0xfffff, 0xfffffffffULL }, Case{ 48000, 0xfffffffffULL } })
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, " + juce::String ((juce::int64) c.frames) + " frames");
        restoreEdited ([&] (juce::XmlElement& root)
                       { root.getChildByName ("Sample")->setAttribute ("flac", withHeader (c.rate, c.frames).toBase64Encoding()); });

        if (const auto sample = target->currentSample())
        {
            EXPECT_LE (sample->sampleRate, 768000.0);
            EXPECT_LE (sample->buffer.getNumSamples() / sample->sampleRate, 60.0);
        }
        expectSound (*target);
    }
}
