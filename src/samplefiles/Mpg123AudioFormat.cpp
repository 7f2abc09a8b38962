/*
 * Decodes MP3 streams to 32-bit float through libmpg123. The format opens a decoder on the
 * caller's stream, has it scan for the length and hands both to a reader. The reader answers
 * requests for a range of frames by decoding on from its current position, and seeks first when a
 * request starts elsewhere. Decoder and reader share one stream, so the decoder has to be
 * destroyed before the stream is deleted.
 */
#include "Mpg123AudioFormat.h"

#include <mpg123.h>

#include <algorithm>
#include <vector>

namespace Vespra
{
namespace
{
    constexpr const char* mp3FormatName = "MP3 file";

    /** The library reads through these from the reader's juce::InputStream. */
    mpg123_ssize_t readFromStream (void* stream, void* destination, size_t bytes)
    {
        // The cap of 2^30 bytes keeps the size within int. A negative result from the stream
        // passes through as the library's read error.
        return static_cast<juce::InputStream*> (stream)->read (destination, (int) std::min (bytes, (size_t) 1 << 30));
    }

    // Like lseek, returns the new absolute position, or -1 on failure. A stream of unknown length
    // refuses SEEK_END, since its negative length would otherwise serve as the base.
    off_t seekInStream (void* handle, off_t offset, int whence)
    {
        auto* stream = static_cast<juce::InputStream*> (handle);
        const auto base = whence == SEEK_CUR   ? stream->getPosition()
                          : whence == SEEK_END ? stream->getTotalLength()
                                               : 0;
        if (whence == SEEK_END && base < 0)
            return -1;
        return stream->setPosition (base + offset) ? (off_t) stream->getPosition() : -1;
    }

    struct HandleDeleter
    {
        void operator() (mpg123_handle* handle) const { mpg123_delete (handle); }
    };
    using Handle = std::unique_ptr<mpg123_handle, HandleDeleter>;

    /** A decoder on the stream, at its first frame and with its output fixed
        to float at that frame's rate and channels; null when there is none. */
    Handle openDecoder (juce::InputStream& stream, long& rate, int& channels)
    {
        [[maybe_unused]] static const int initialised = mpg123_init(); // a no-op since 1.27, needed before

        Handle handle (mpg123_new (nullptr, nullptr));
        int encoding = 0;
        // The order matters: flags and callbacks are set before the handle opens, and getformat
        // reads on to the first frame. Only then can format_none empty the list of accepted
        // formats and format admit that frame's rate and channels alone. The null clean-up
        // callback leaves the stream to its owner, and every early return frees the handle.
        if (handle == nullptr
            || mpg123_param (handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_FLOAT, 0.0) != MPG123_OK
            || mpg123_replace_reader_handle (handle.get(), readFromStream, seekInStream, nullptr) != MPG123_OK
            || mpg123_open_handle (handle.get(), &stream) != MPG123_OK
            || mpg123_getformat (handle.get(), &rate, &channels, &encoding) != MPG123_OK
            || encoding != MPG123_ENC_FLOAT_32
            || mpg123_format_none (handle.get()) != MPG123_OK
            || mpg123_format (handle.get(), rate, channels, MPG123_ENC_FLOAT_32) != MPG123_OK)
            return nullptr;
        return handle;
    }

    class Mpg123Reader : public juce::AudioFormatReader
    {
    public:
        // The base class takes ownership of the stream. The decoder must stand at frame 0, to
        // match the initial position.
        Mpg123Reader (juce::InputStream* stream, Handle decoderToUse, long rate, int channels, juce::int64 length)
            : AudioFormatReader (stream, mp3FormatName), decoder (std::move (decoderToUse))
        {
            sampleRate = (double) rate;
            numChannels = (unsigned int) channels;
            lengthInSamples = length;
            bitsPerSample = 32;
            // Makes callers treat the int destination pointers as float data, which the casts
            // below rely on.
            usesFloatingPointData = true;
        }

        bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer, juce::int64 startSampleInFile, int numSamples) override
        {
            // Cuts numSamples, taken by reference, to what the file still holds: 100 frames asked
            // for 30 before the end become 30, with silence after them. A start at or past the end
            // leaves zero or less, which counts as success.
            clearSamplesBeyondAvailableLength (destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile, numSamples, lengthInSamples);

            if (numSamples <= 0)
                return true;

            // A request that continues the last one skips the seek and decodes straight on.
            if (startSampleInFile != position && mpg123_seek (decoder.get(), (off_t) startSampleInFile, SEEK_SET) < 0)
            {
                clear (destChannels, numDestChannels, startOffsetInDestBuffer, numSamples);
                return false;
            }
            position = startSampleInFile;

            const int decoded = decode (destChannels, numDestChannels, startOffsetInDestBuffer, numSamples);
            // A short decode is filled up with silence and reported: of 1000 frames wanted with
            // 600 decoded, the last 400 are zeroed and the result is false.
            clear (destChannels, numDestChannels, startOffsetInDestBuffer + decoded, numSamples - decoded);
            return decoded == numSamples;
        }

    private:
        /** Decodes up to numFrames frames from the current position into the
            channels; the number of frames that came. */
        int decode (int* const* destChannels, int numDestChannels, int offset, int numFrames)
        {
            const int channels = (int) numChannels;
            int done = 0;
            while (done < numFrames)
            {
                // Bounds the interleaved buffer: 10000 frames take reads of 4096, 4096 and 1808
                // when each is filled.
                const auto wanted = (size_t) std::min (numFrames - done, framesPerRead);
                interleaved.resize (wanted * (size_t) channels);

                size_t bytes = 0;
                const int result = mpg123_read (decoder.get(), interleaved.data(), interleaved.size() * sizeof (float), &bytes);
                // Frames are counted whatever the result code, so audio delivered along with an
                // end or error code is kept. In stereo, 32768 bytes make 4096 frames.
                const int frames = (int) (bytes / (sizeof (float) * (size_t) channels));

                for (int ch = 0; ch < std::min (numDestChannels, channels); ++ch)
                    if (auto* dest = reinterpret_cast<float*> (destChannels[ch]))
                        for (int i = 0; i < frames; ++i)
                            dest[offset + done + i] = interleaved[(size_t) (i * channels + ch)];

                done += frames;
                // Advances by what was really decoded, so that after a short read the next request
                // is still compared with the decoder's true place.
                position += frames;
                // A format change can arrive without audio, so it must not end the loop.
                if (frames == 0 && result != MPG123_NEW_FORMAT)
                    break; // the end, or damage the library can't read past
            }
            return done;
        }

        static void clear (int* const* destChannels, int numDestChannels, int offset, int numFrames)
        {
            for (int ch = 0; ch < numDestChannels; ++ch)
                if (destChannels[ch] != nullptr && numFrames > 0)
                    std::fill_n (reinterpret_cast<float*> (destChannels[ch]) + offset, numFrames, 0.0f);
        }

        static constexpr int framesPerRead = 4096;

        Handle decoder;
        juce::int64 position = 0; // the next frame the decoder gives
        std::vector<float> interleaved;
    };
} // namespace

Mpg123AudioFormat::Mpg123AudioFormat()
    : AudioFormat (mp3FormatName, ".mp3")
{
}

juce::AudioFormatReader* Mpg123AudioFormat::createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails)
{
    long rate = 0;
    int channels = 0;
    auto decoder = openDecoder (*sourceStream, rate, channels);

    // The length counts every frame: the library scans the whole stream for it
    // and comes back to the start.
    const auto length = decoder != nullptr && mpg123_scan (decoder.get()) == MPG123_OK ? (juce::int64) mpg123_length (decoder.get()) : -1;
    // A failed scan, an unknown length and an empty stream all fall through to the refusal below.
    if (length > 0) // the decoder, destroyed before the reader's base class, is done with the stream first
        return new Mpg123Reader (sourceStream, std::move (decoder), rate, channels, length);

    // The decoder still points at the stream, so it goes before the stream may be deleted.
    decoder.reset();
    if (deleteStreamIfOpeningFails)
        delete sourceStream;
    return nullptr;
}
} // namespace Vespra
