#include "SampleFiles.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <numeric>
#include <vector>

namespace Vespra::SampleFiles
{
namespace
{
    constexpr double maxSeconds = 60.0;
    constexpr int outputBits = 24;
    constexpr size_t saveBufferBytes = 16384;

    // The bounds of a real sound file's header. Past them the header is damaged
    // or crafted: the frame count could overflow, and the framework's WAV and
    // AIFF readers divide by the frame size or never finish a read.
    constexpr double minRate = 1000.0;
    constexpr double maxRate = 768000.0;
    constexpr unsigned int maxChannels = 64;
    constexpr unsigned int minBits = 8;
    constexpr unsigned int maxBits = 64;

    // Loudness analysis: 50 ms windows, the loudest half brought to -3 dB RMS
    // with the peak at most +6 dB, the gain kept within -40 dB to +36 dB.
    constexpr double windowSeconds = 0.05;
    constexpr float targetRms = 0.70710677f;
    constexpr float maxPeak = 2.0f;
    constexpr float minGain = 0.01f;
    constexpr float maxGain = 63.095745f;
    constexpr float silentRms = 1.0e-6f;

    juce::String cantRead (const juce::String& what)
    {
        return "Vespra can't read " + what + ".";
    }

    bool hasPlausibleHeader (const juce::AudioFormatReader& reader)
    {
        return reader.sampleRate >= minRate && reader.sampleRate <= maxRate
               && reader.numChannels <= maxChannels
               && reader.bitsPerSample >= minBits && reader.bitsPerSample <= maxBits;
    }

    // Float files can hold NaN and infinities; the voices and the analysis need
    // finite values.
    void zeroNonFinite (juce::AudioBuffer<float>& buffer)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            auto* data = buffer.getWritePointer (channel);

            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (!std::isfinite (data[i]))
                    data[i] = 0.0f;
        }
    }

    /** The reading shared by load() and fromReader(); `what` names the source
        in the error text. May throw std::bad_alloc. */
    SampleData::Ptr readSample (juce::AudioFormatReader& reader, const juce::String& what, juce::String& error)
    {
        if (!(reader.sampleRate > 0.0) || reader.lengthInSamples <= 0)
        {
            error = "The file holds no audio.";
            return nullptr;
        }

        if (!hasPlausibleHeader (reader))
        {
            error = cantRead (what);
            return nullptr;
        }

        SampleData::Ptr sample = new SampleData();
        sample->sampleRate = reader.sampleRate;

        const auto channels = reader.numChannels <= 1 ? 1 : 2;
        const auto frames = (int) std::min (reader.lengthInSamples, (juce::int64) (reader.sampleRate * maxSeconds));
        sample->buffer.setSize (channels, frames);
        reader.read (&sample->buffer, 0, frames, 0, true, true);

        zeroNonFinite (sample->buffer);
        analyse (*sample);
        return sample;
    }

    struct Loudness
    {
        std::vector<float> windowEnergies; // mean square per window
        float peak = 0.0f;
    };

    /** One pass over the frames; non-finite values count as silence. */
    Loudness measure (const juce::AudioBuffer<float>& buffer, int windowFrames)
    {
        const auto frames = buffer.getNumSamples();
        const auto channels = buffer.getNumChannels();
        Loudness loudness;
        loudness.windowEnergies.reserve ((size_t) ((frames - 1) / windowFrames + 1));

        for (int start = 0, length = 0; start < frames; start += length)
        {
            length = std::min (windowFrames, frames - start);
            double sum = 0.0;

            for (int channel = 0; channel < channels; ++channel)
            {
                const auto* data = buffer.getReadPointer (channel, start);

                for (int i = 0; i < length; ++i)
                {
                    if (std::isfinite (data[i]))
                    {
                        sum += (double) data[i] * data[i];
                        loudness.peak = std::max (loudness.peak, std::abs (data[i]));
                    }
                }
            }

            loudness.windowEnergies.push_back ((float) (sum / ((double) length * channels)));
        }

        return loudness;
    }

    int windowFramesFor (double sampleRate, int frames)
    {
        const auto window = sampleRate * windowSeconds;
        return window >= 2.0 ? (int) std::min (window, (double) frames) : 1;
    }

    float loudestHalfRms (std::vector<float> energies)
    {
        std::sort (energies.begin(), energies.end(), std::greater<float>());
        const auto top = std::max<size_t> (1, energies.size() / 2);
        const auto sum = std::accumulate (energies.begin(), energies.begin() + (std::ptrdiff_t) top, 0.0);
        return (float) std::sqrt (sum / (double) top);
    }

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

juce::AudioFormatManager& formats()
{
    struct Holder
    {
        Holder() { manager.registerBasicFormats(); }
        juce::AudioFormatManager manager;
    };

    static Holder holder;
    return holder.manager;
}

SampleData::Ptr load (const juce::File& file, juce::String& error)
{
    try
    {
        for (auto* format : formats())
        {
            if (!format->canHandleFile (file))
                continue;

            auto stream = std::make_unique<juce::FileInputStream> (file);

            if (!stream->openedOk())
                continue;

            // The format deletes the stream when it cannot read it.
            std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (stream.release(), true));

            if (reader == nullptr)
                continue;

            auto sample = readSample (*reader, file.getFileName(), error);

            if (sample != nullptr)
            {
                sample->name = file.getFileNameWithoutExtension();
                sample->path = file.getFullPathName();
            }

            return sample;
        }
    }
    catch (const std::exception&) // out of memory for what the header declares
    {
    }

    error = cantRead (file.getFileName());
    return nullptr;
}

SampleData::Ptr fromReader (juce::AudioFormatReader& reader, juce::String& error)
{
    try
    {
        return readSample (reader, reader.getFormatName(), error);
    }
    catch (const std::exception&)
    {
        error = cantRead (reader.getFormatName());
        return nullptr;
    }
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

void analyse (SampleData& sample)
{
    sample.normGain = 1.0f;
    const auto& buffer = sample.buffer;
    const auto frames = buffer.getNumSamples();

    if (frames <= 0 || buffer.getNumChannels() <= 0)
        return;

    const auto loudness = measure (buffer, windowFramesFor (sample.sampleRate, frames));
    const auto rms = loudestHalfRms (loudness.windowEnergies);

    if (rms < silentRms)
        return;

    const auto gain = std::min (maxPeak / std::max (loudness.peak, 1.0e-6f), targetRms / rms);
    sample.normGain = gain < minGain ? minGain : std::min (gain, maxGain);
}

juce::String loadWildcard()
{
    return formats().getWildcardForAllFormats();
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
