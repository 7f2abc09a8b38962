/*
 * Builds small AIFF files in memory, some with counts or lengths that their bytes don't back up,
 * and checks which ones CheckedAiffAudioFormat accepts. The chunk builders make payloads, form
 * wraps them into a whole file, and the table test runs each file through the plausibility check
 * and then through a reader. A second test loads a stored file through SampleFiles and expects a
 * null sample and a message.
 */
#include "samplefiles/CheckedAiffAudioFormat.h"
#include "SampleFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Vespra::CheckedAiffAudioFormat;

struct Chunk
{
    // Must hold four characters, as form writes exactly four bytes of it.
    std::string name;
    juce::MemoryBlock payload;
    // 64 bits wide so that it can hold both the -1 marker and lengths above the int range, such as
    // 0xfffffff0.
    juce::int64 declaredLength = -1; // -1: the payload's
};

/** One channel of 16 bits, 200 frames at 44100 Hz. */
juce::MemoryBlock commonChunk()
{
    juce::MemoryOutputStream out;
    out.writeShortBigEndian (1);
    out.writeIntBigEndian (200);
    out.writeShortBigEndian (16);
    // AIFF stores its sample rate as an 80-bit extended float, so the bytes are spelled out.
    const unsigned char rate44100[10] = { 0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0 };
    out.write (rate44100, sizeof (rate44100));
    return out.getMemoryBlock();
}

juce::MemoryBlock soundData()
{
    juce::MemoryOutputStream out;
    out.writeIntBigEndian (0); // offset
    out.writeIntBigEndian (0); // block size
    for (int i = 0; i < 200; ++i)
        out.writeShortBigEndian ((short) (i * 100));
    return out.getMemoryBlock();
}

/** A chunk of entries that each take 8 bytes, counted by its first two. */
juce::MemoryBlock countedEntries (int count, int entriesPresent)
{
    juce::MemoryOutputStream out;
    // The cast keeps the low 16 bits: 65535 becomes -1 and is written as ff ff, which reads back
    // as 65535 when taken as unsigned.
    out.writeShortBigEndian ((short) count);
    // The entries are all zero bytes. A count of 65535 with one entry present gives a chunk of
    // only 2 + 8 = 10 bytes.
    out << juce::MemoryBlock ((size_t) entriesPresent * 8, true);
    return out.getMemoryBlock();
}

juce::MemoryBlock form (const std::vector<Chunk>& chunks)
{
    juce::MemoryOutputStream body;
    body.write ("AIFF", 4);
    for (const auto& chunk : chunks)
    {
        body.write (chunk.name.data(), 4);
        body.writeIntBigEndian ((int) (chunk.declaredLength >= 0 ? chunk.declaredLength : (juce::int64) chunk.payload.getSize()));
        body << chunk.payload;
        // The pad byte follows an odd payload without being part of the chunk's own length, though
        // the FORM length does include it.
        if (chunk.payload.getSize() % 2 == 1)
            body.writeByte (0);
    }
    juce::MemoryOutputStream out;
    out.write ("FORM", 4);
    // The body already holds the four bytes of "AIFF", so nothing is added here. The plain case
    // gives 4 + (8 + 18) + (8 + 408) = 446.
    out.writeIntBigEndian ((int) body.getDataSize());
    out << body.getMemoryBlock();
    return out.getMemoryBlock();
}
} // namespace

TEST (CheckedAiffAudioFormat, RefusesCountsBeyondTheirChunkAndMetadataPastTheEnd)
{
    const Chunk comm{ "COMM", commonChunk() };
    const Chunk ssnd{ "SSND", soundData() };
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        bool plausible;
        // Follows plausible unless a case sets it. Text without a header does: the check lets it
        // through, and the format then gives no reader for it.
        bool reads = plausible; // by the framework's reader, after the check
    } cases[] = {
        { "plain", form ({ comm, ssnd }), true },
        { "three markers", form ({ comm, { "MARK", countedEntries (3, 3) }, ssnd }), true },
        { "65535 markers in a chunk of one", form ({ comm, { "MARK", countedEntries (65535, 1) }, ssnd }), false },
        { "40000 comments in a chunk of none", form ({ comm, ssnd, { "COMT", countedEntries (40000, 0) } }), false },
        { "an instrument chunk of 4 GB", form ({ comm, { "INST", juce::MemoryBlock (20, true), 0xfffffff0LL }, ssnd }), false },
        { "sound data running past the end", form ({ comm, { "SSND", soundData(), 1 << 30 } }), true },
        { "no AIFF at all", juce::MemoryBlock ("just some words, no header", 26), true, false },
    };

    for (const auto& c : cases)
    {
        juce::MemoryInputStream stream (c.bytes, false);
        EXPECT_EQ (CheckedAiffAudioFormat::hasPlausibleChunks (stream), c.plausible) << c.what;
        EXPECT_EQ (stream.getPosition(), 0) << c.what << ": the stream is left where it was";

        CheckedAiffAudioFormat format;
        // The stream keeps its own copy of the bytes, and passing true has it deleted when no
        // reader can be made; otherwise the reader owns it.
        const std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::MemoryInputStream (c.bytes, true), true));
        EXPECT_EQ (reader != nullptr, c.reads) << c.what;
    }
}

// The fuzzer's file: a comment chunk counting 65535 notes in 26 bytes kept
// the framework's reader busy for half a minute under the sanitizers.
TEST (CheckedAiffAudioFormat, TheFileCountingTooManyCommentsIsRefusedBeforeTheFrameworkParsesIt)
{
    const auto file = juce::File (VESPRA_FUZZ_CORPUS).getChildFile ("aiff/comment-count-hang.aiff");
    ASSERT_TRUE (file.existsAsFile());

    juce::String error;
    EXPECT_EQ (Vespra::SampleFiles::load (file, error), nullptr);
    // The message names the file without its folder, so it doesn't depend on where the corpus
    // lies.
    EXPECT_EQ (error, "Vespra can't read comment-count-hang.aiff.");
}
