/*
 * Builds WAV files in memory with chosen channel counts, chunk lengths and trailing bytes, and
 * checks which ones CheckedWavAudioFormat refuses. Each table case goes first through the
 * plausibility check alone and then through createReaderFor, where a refused file must give no
 * reader and have its stream deleted. The last test takes one stored file through the check, the
 * memory-mapped reader and SampleFiles, and all three must turn it down.
 */
#include "samplefiles/CheckedWavAudioFormat.h"
#include "SampleFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Vespra::CheckedWavAudioFormat;

struct Chunk
{
    // Must hold four characters, as riff writes exactly four bytes of it.
    std::string name;
    juce::MemoryBlock payload;
    // A value of 0 or more is written instead of the real size, which lets a case declare far more
    // bytes than it holds.
    juce::int64 declaredLength = -1; // -1: the payload's
};

// Gives 16 bytes for plain PCM and 40 for the extensible tag 0xfffe, always with 16-bit samples at
// 44100 Hz.
juce::MemoryBlock formatChunk (int channels, int formatTag = 1, juce::uint32 channelMask = 0)
{
    juce::MemoryOutputStream out;
    out.writeShort ((short) formatTag);
    out.writeShort ((short) (juce::uint16) channels);
    out.writeInt (44100);
    // Unsigned arithmetic, because 65535 channels give 88200 * 65535 = 5780187000, which is past
    // 32 bits: unsigned wraps, while a signed product would be undefined.
    out.writeInt ((int) (44100u * 2u * (juce::uint32) channels));
    out.writeShort ((short) (2 * channels));
    out.writeShort (16);
    if (formatTag == 0xfffe)
    {
        // Counts the bytes that follow it in the chunk: 2 for the valid bits, 4 for the channel
        // mask and 16 for the sub-format.
        out.writeShort (22);
        out.writeShort (16);
        out.writeInt ((int) channelMask);
        const juce::uint8 pcm[16] = { 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71 };
        out.write (pcm, sizeof (pcm));
    }
    return out.getMemoryBlock();
}

juce::MemoryBlock riff (const std::vector<Chunk>& chunks, const char* kind = "RIFF")
{
    juce::MemoryOutputStream body;
    for (const auto& chunk : chunks)
    {
        body.write (chunk.name.data(), 4);
        body.writeInt ((int) (chunk.declaredLength >= 0 ? chunk.declaredLength : (juce::int64) chunk.payload.getSize()));
        body << chunk.payload;
        // A 7-byte JUNK chunk declares 7 but takes up 8, so a check that forgot the pad byte would
        // look for the next chunk's name one byte early.
        if (chunk.payload.getSize() % 2 == 1)
            body.writeByte (0);
    }
    juce::MemoryOutputStream out;
    out.write (kind, 4);
    // The 4 is for "WAVE", which is written outside the body. The stereo case gives (8 + 16) + (8
    // + 400) + 4 = 436.
    out.writeInt ((int) body.getDataSize() + 4);
    out.write ("WAVE", 4);
    out << body.getMemoryBlock();
    return out.getMemoryBlock();
}

// Counted in bytes: 400 of them make 200 mono or 100 stereo frames of 16-bit silence.
const juce::MemoryBlock someFrames (400, true);

/** Bytes after the RIFF chunk's end that read as a chunk declaring 3 GB. */
juce::MemoryBlock withTrailingBytes (juce::MemoryBlock block)
{
    const unsigned char trailing[] = { 'y', 0x1d, '>', 0xb8, 0xf3, 0xff, 0xbd, 0xb8 };
    // The RIFF length was written before this and isn't updated, which is what puts these bytes
    // outside the RIFF chunk.
    block.append (trailing, sizeof (trailing));
    return block;
}

/** A stream that says when it is deleted. */
struct WatchedStream : juce::MemoryInputStream
{
    // Neither the bytes nor the flag is copied, so both must outlive the stream.
    WatchedStream (const juce::MemoryBlock& bytes, bool& deletedFlag)
        : MemoryInputStream (bytes, false), deleted (deletedFlag) {}
    ~WatchedStream() override { deleted = true; }
    bool& deleted;
};
} // namespace

TEST (CheckedWavAudioFormat, RefusesMoreThan64ChannelsAndMetadataPastTheEnd)
{
    // 64 channels is the highest count accepted and 65 the first refused, wherever the format
    // chunk stands and even when an earlier one is fine. A length past the end is refused for bext
    // but accepted for data, so a recording cut short still passes.
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        bool plausible;
    } cases[] = {
        { "stereo", riff ({ { "fmt ", formatChunk (2) }, { "data", someFrames } }), true },
        { "64 channels", riff ({ { "fmt ", formatChunk (64) }, { "data", someFrames } }), true },
        { "65 channels", riff ({ { "fmt ", formatChunk (65) }, { "data", someFrames } }), false },
        { "extensible, 12290 channels and a mask", riff ({ { "fmt ", formatChunk (12290, 0xfffe, 3) }, { "data", someFrames } }), false },
        { "after a chunk of odd length", riff ({ { "JUNK", juce::MemoryBlock (7, true) }, { "fmt ", formatChunk (300) }, { "data", someFrames } }), false },
        { "in a second format chunk", riff ({ { "fmt ", formatChunk (2) }, { "fmt ", formatChunk (65535) }, { "data", someFrames } }), false },
        { "RF64", riff ({ { "ds64", juce::MemoryBlock (28, true) }, { "fmt ", formatChunk (200) }, { "data", someFrames } }, "RF64"), false },
        { "a chunk running past the end", riff ({ { "fmt ", formatChunk (2) }, { "data", someFrames, 1 << 30 } }), true },
        { "a format chunk cut short", riff ({ { "fmt ", juce::MemoryBlock (2, true), 16 } }), false },
        { "a metadata chunk declaring 4 GB", riff ({ { "fmt ", formatChunk (2) }, { "bext", juce::MemoryBlock (20, true), 0xfffffff0LL }, { "data", someFrames } }), false },
        { "a chunk after the RIFF chunk's end", withTrailingBytes (riff ({ { "fmt ", formatChunk (2) }, { "data", someFrames } })), true },
        { "a chunk of odd length at the end", riff ({ { "fmt ", formatChunk (1) }, { "data", someFrames }, { "LIST", juce::MemoryBlock (5, true) } }), true },
        { "no WAV at all", juce::MemoryBlock ("just some words, no header", 26), true },
    };

    for (const auto& c : cases)
    {
        juce::MemoryInputStream stream (c.bytes, false);
        EXPECT_EQ (CheckedWavAudioFormat::hasPlausibleChunks (stream), c.plausible) << c.what;
        EXPECT_EQ (stream.getPosition(), 0) << c.what << ": the stream is left where it was";

        // Declared before the reader, so it is destroyed after it: a reader that owns the stream
        // sets this flag when it goes.
        bool deleted = false;
        CheckedWavAudioFormat format;
        const std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new WatchedStream (c.bytes, deleted), true));
        // Nothing is asked of the reader for a plausible file, since text without any header
        // passes the check too.
        if (!c.plausible)
        {
            EXPECT_EQ (reader, nullptr) << c.what;
            // The caller has handed over the stream, so a refusal must delete it or it would leak.
            EXPECT_TRUE (deleted) << c.what;
        }
    }
}

// Its channel count took the framework's reader past the range of its channel
// type enum, before the count was ever checked.
TEST (CheckedWavAudioFormat, TheFileWithAHugeChannelCountIsRefusedBeforeTheFrameworkParsesIt)
{
    const auto file = juce::File (VESPRA_TEST_DATA).getChildFile ("regressions/wav-huge-channel-mask.wav");
    ASSERT_TRUE (file.existsAsFile());

    juce::FileInputStream stream (file);
    ASSERT_TRUE (stream.openedOk());
    EXPECT_FALSE (CheckedWavAudioFormat::hasPlausibleChunks (stream));

    CheckedWavAudioFormat format;
    // This route starts from a file instead of a stream, so it needs its own refusal. The
    // unique_ptr frees the reader if one is returned after all.
    EXPECT_EQ (std::unique_ptr<juce::MemoryMappedAudioFormatReader> (format.createMemoryMappedReader (file)), nullptr);

    juce::String error;
    EXPECT_EQ (Vespra::SampleFiles::load (file, error), nullptr);
    EXPECT_EQ (error, "Vespra can't read wav-huge-channel-mask.wav.");
}
