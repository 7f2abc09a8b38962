// Samples into sound files: 24-bit writing in any format, and saving into a
// file that is replaced only once the new one is complete.

#include "../SampleFiles.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

namespace Vespra::SampleFiles
{
namespace
{
    constexpr int outputBits = 24;
    constexpr size_t saveBufferBytes = 16384;

    /** Passes the writer's output on to a stream that save() keeps, noting any
        failed write or seek and how far the data reaches, so that save() can
        check the finished file against it. */
    class CheckedStream final : public juce::OutputStream
    {
    public:
        struct Record
        {
            juce::int64 end = 0;
            bool failed = false;
        };

        CheckedStream (juce::OutputStream& targetToUse, Record& recordToFill)
            : target (targetToUse), record (recordToFill)
        {
        }

        void flush() override { target.flush(); }
        juce::int64 getPosition() override { return target.getPosition(); }
        bool setPosition (juce::int64 position) override { return noted (target.setPosition (position)); }

        bool write (const void* data, size_t bytes) override
        {
            const auto ok = noted (target.write (data, bytes));
            record.end = std::max (record.end, target.getPosition());
            return ok;
        }

    private:
        bool noted (bool ok)
        {
            record.failed = record.failed || !ok;
            return ok;
        }

        juce::OutputStream& target;
        Record& record;
    };

    enum class FileWrite
    {
        done,
        cannotOpen,
        failed
    };

    /** Writes the sample into a new file and confirms that all of it reached the
        disk. The framework's file stream drops the result of a short write when
        it empties its buffer (as it does on seeking back to a header and on
        closing), so the size on disk is compared with what was written. */
    FileWrite writeNewFile (const SampleData& sample, juce::AudioFormat& format, const juce::File& target)
    {
        CheckedStream::Record record;
        {
            juce::FileOutputStream out (target, saveBufferBytes);

            if (!out.openedOk())
                return FileWrite::cannotOpen;

            if (!write (sample, format, std::make_unique<CheckedStream> (out, record)))
                return FileWrite::failed;

            out.flush();

            if (record.failed || out.getStatus().failed())
                return FileWrite::failed;
        } // closed before its size is read and before it is renamed

        return target.getSize() == record.end ? FileWrite::done : FileWrite::failed;
    }

    /** Renaming within one folder swaps the finished file in at once: the old
        file is never removed first. */
    bool replace (const juce::File& finished, const juce::File& target)
    {
        std::error_code failure;
        std::filesystem::rename (std::filesystem::u8path (finished.getFullPathName().toStdString()),
                                 std::filesystem::u8path (target.getFullPathName().toStdString()),
                                 failure);
        return !failure;
    }

    std::unique_ptr<juce::AudioFormat> formatForExtension (const juce::File& file)
    {
        const auto extension = file.getFileExtension().toLowerCase();

        if (extension == ".aif" || extension == ".aiff")
            return std::make_unique<juce::AiffAudioFormat>();

        if (extension == ".flac")
            return std::make_unique<juce::FlacAudioFormat>();

        return std::make_unique<juce::WavAudioFormat>();
    }

    /** The frames as 24-bit values left-justified in 32-bit words, as the
        framework's writers expect. Their own float path scales by 2^31 - 1,
        so every save and reload would lower loud samples by one step. */
    bool writeQuantised (juce::AudioFormatWriter& writer, const juce::AudioBuffer<float>& buffer)
    {
        return forEachInt24Chunk (buffer, [&writer] (int* const* channels, int frames)
                                  {
                                      for (int ch = 0; ch < writer.getNumChannels(); ++ch)
                                          for (int i = 0; i < frames; ++i)
                                              channels[ch][i] *= 256;
                                      return writer.write (const_cast<const int**> (channels), frames); });
    }
} // namespace

bool forEachInt24Chunk (const juce::AudioBuffer<float>& buffer, const std::function<bool (int* const* channels, int frames)>& take)
{
    constexpr int chunkFrames = 4096;
    const auto channels = buffer.getNumChannels();
    std::vector<int> values ((size_t) (channels * chunkFrames));
    std::vector<int*> channelValues ((size_t) channels + 1, nullptr); // null-terminated, as the framework's writers want
    for (int ch = 0; ch < channels; ++ch)
        channelValues[(size_t) ch] = values.data() + ch * chunkFrames;

    for (int start = 0; start < buffer.getNumSamples(); start += chunkFrames)
    {
        const auto frames = std::min (chunkFrames, buffer.getNumSamples() - start);
        for (int ch = 0; ch < channels; ++ch)
        {
            const float* source = buffer.getReadPointer (ch, start);
            for (int i = 0; i < frames; ++i)
                channelValues[(size_t) ch][i] = toInt24 (source[i]);
        }
        if (!take (channelValues.data(), frames))
            return false;
    }
    return true;
}

int toInt24 (float value) noexcept
{
    const auto x = std::isfinite (value) ? (double) value : 0.0;
    return juce::jlimit (-8388608, 8388607, juce::roundToInt (x * 8388608.0));
}

bool write (const SampleData& sample, juce::AudioFormat& format, std::unique_ptr<juce::OutputStream> stream)
{
    try
    {
        // Read-only formats (MP3) offer no bit depths, and asking them for a
        // writer trips the framework's assertion.
        if (stream == nullptr || !format.getPossibleBitDepths().contains (outputBits))
            return false;

        const auto& buffer = sample.buffer;
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (
            stream.get(), sample.sampleRate, (unsigned int) buffer.getNumChannels(), outputBits, {}, 0));

        if (writer == nullptr)
            return false; // a refused stream stays ours and is freed here

        stream.release(); // the writer finishes, closes and deletes it
        return writeQuantised (*writer, buffer);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

juce::String saveWildcard()
{
    return "*.wav;*.aif;*.aiff;*.flac";
}

bool save (const SampleData& sample, const juce::File& file, juce::String& error)
{
    try
    {
        const auto format = formatForExtension (file);
        const juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile); // deleted unless renamed
        const auto result = writeNewFile (sample, *format, temporary.getFile());

        if (result == FileWrite::cannotOpen)
        {
            error = "Vespra can't write to " + file.getFullPathName() + ".";
            return false;
        }

        if (result == FileWrite::done && replace (temporary.getFile(), file))
            return true;
    }
    catch (const std::exception&)
    {
    }

    error = "Writing " + file.getFileName() + " failed.";
    return false;
}
} // namespace Vespra::SampleFiles
