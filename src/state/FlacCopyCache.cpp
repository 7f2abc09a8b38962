#include "FlacCopyCache.h"

#include <FLAC/stream_encoder.h>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

namespace Vespra
{
namespace
{
    /** The encoder's output: a growing block, written where the encoder
        seeks to (it goes back to the start to finish the stream's header). */
    struct FlacOutput
    {
        juce::MemoryBlock data;
        size_t size = 0, position = 0;

        static FLAC__StreamEncoderWriteStatus write (const FLAC__StreamEncoder*, const FLAC__byte bytes[], size_t count, uint32_t, uint32_t, void* output)
        {
            auto& out = *static_cast<FlacOutput*> (output);
            if (out.data.getSize() < out.position + count)
                out.data.ensureSize (2 * (out.position + count));
            std::memcpy (static_cast<char*> (out.data.getData()) + out.position, bytes, count);
            out.position += count;
            out.size = std::max (out.size, out.position);
            return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
        }

        static FLAC__StreamEncoderSeekStatus seek (const FLAC__StreamEncoder*, FLAC__uint64 offset, void* output)
        {
            auto& out = *static_cast<FlacOutput*> (output);
            if (offset > out.size)
                return FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
            out.position = (size_t) offset;
            return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
        }

        static FLAC__StreamEncoderTellStatus tell (const FLAC__StreamEncoder*, FLAC__uint64* offset, void* output)
        {
            *offset = static_cast<FlacOutput*> (output)->position;
            return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
        }
    };

    struct EncoderDeleter
    {
        void operator() (FLAC__StreamEncoder* encoder) const { FLAC__stream_encoder_delete (encoder); }
    };

    static_assert (std::is_same_v<FLAC__int32, int>, "the 24-bit chunks go to the encoder as they are");

    /** The sample as 24-bit FLAC. The framework's writer keeps to FLAC's
        streamable subset, which cannot hold a rate above 65535 Hz that is not
        a whole number of tens of hertz, nor any above 655350 Hz: a sample at
        such a rate would leave the host state without its copy. This encoder
        takes any rate that a sample can have. Empty when encoding failed. */
    juce::MemoryBlock encodeFlac (const SampleData& sample)
    {
        const std::unique_ptr<FLAC__StreamEncoder, EncoderDeleter> encoder (FLAC__stream_encoder_new());
        if (encoder == nullptr)
            return {};
        const auto rate = (uint32_t) juce::roundToInt (sample.sampleRate);
        FLAC__stream_encoder_set_streamable_subset (encoder.get(), false);
        FLAC__stream_encoder_set_channels (encoder.get(), (uint32_t) sample.buffer.getNumChannels());
        FLAC__stream_encoder_set_bits_per_sample (encoder.get(), 24);
        FLAC__stream_encoder_set_sample_rate (encoder.get(), rate);
        FLAC__stream_encoder_set_compression_level (encoder.get(), 5);

        FlacOutput output;
        if (FLAC__stream_encoder_init_stream (encoder.get(), FlacOutput::write, FlacOutput::seek, FlacOutput::tell, nullptr, &output)
            != FLAC__STREAM_ENCODER_INIT_STATUS_OK)
            return {};
        const bool fed = SampleFiles::forEachInt24Chunk (sample.buffer, [&encoder] (int* const* channels, int frames)
                                                         { return FLAC__stream_encoder_process (encoder.get(), channels, (uint32_t) frames) != 0; });
        if (!FLAC__stream_encoder_finish (encoder.get()) || !fed)
            return {};
        output.data.setSize (output.size);
        return std::move (output.data);
    }
} // namespace

juce::String FlacCopyCache::textFor (const SampleData::Ptr& sample)
{
    if (sample == nullptr)
        return {};

    auto text = lookUp (sample);
    if (text.isEmpty())
    {
        text = encode (*sample);
        if (text.isNotEmpty())
            store (sample, text);
    }
    return text;
}

void FlacCopyCache::setCurrentSample (const SampleData::Ptr& sample)
{
    SampleData::Ptr replaced;
    juce::String forgotten;
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (sample == current)
            return;
        replaced = std::exchange (current, sample);
        forgotten = std::exchange (currentText, {});
    }
    // replaced and forgotten go out of scope here, outside the lock.
}

juce::String FlacCopyCache::encode (const SampleData& sample)
{
    try
    {
        const auto flac = encodeFlac (sample);
        return flac.isEmpty() ? juce::String() : flac.toBase64Encoding();
    }
    catch (const std::bad_alloc&)
    {
        return {};
    }
}

juce::String FlacCopyCache::lookUp (const SampleData::Ptr& sample)
{
    const std::lock_guard<std::mutex> guard (lock);
    return sample == current ? currentText : juce::String();
}

void FlacCopyCache::store (const SampleData::Ptr& sample, const juce::String& text)
{
    const std::lock_guard<std::mutex> guard (lock);

    // A sample replaced while it was being encoded is not kept. Two threads
    // may have encoded the current one at once; one copy is enough.
    if (sample == current && currentText.isEmpty())
        currentText = text;
}
} // namespace Vespra
