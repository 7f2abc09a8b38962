// Sound files into samples: the format list, reading whole files or open
// readers, and the header checks that keep damaged or crafted files out.

#include "../SampleFiles.h"
#include "CheckedAiffAudioFormat.h"
#include "CheckedWavAudioFormat.h"
#include "Mpg123AudioFormat.h"

#include <algorithm>
#include <cmath>

namespace Vespra::SampleFiles
{
namespace
{
    constexpr double maxSeconds = 60.0;

    // The bounds of a real sound file's header. Past them the header is damaged
    // or crafted: the frame count could overflow, and the framework's WAV and
    // AIFF readers divide by the frame size or never finish a read.
    constexpr double minRate = 1000.0;
    constexpr double maxRate = 768000.0;
    constexpr unsigned int maxChannels = CheckedWavAudioFormat::maxChannels;
    constexpr unsigned int minBits = 8;
    constexpr unsigned int maxBits = 64;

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

        boundSamples (sample->buffer);
        analyse (*sample);
        return sample;
    }
} // namespace

// Float files and a host's input can hold NaN, infinities and values near the
// largest float. The voices and the analysis need finite values, and the
// stretcher's spectra square sums of thousands of samples: a bound of 2^16
// (+96 dB) keeps those sums far inside the float range, and keeps whole the
// float files that hold 16-bit integer values unscaled.
void boundSamples (juce::AudioBuffer<float>& buffer)
{
    constexpr float maxMagnitude = 65536.0f;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* data = buffer.getWritePointer (channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            data[i] = std::isfinite (data[i]) ? std::clamp (data[i], -maxMagnitude, maxMagnitude) : 0.0f;
    }
}

juce::AudioFormatManager& formats()
{
    // The framework's basic formats in its order, but for two readers that
    // crafted files broke: WAV headers are checked first, and MP3 comes
    // through libmpg123.
    struct Holder
    {
        Holder()
        {
            manager.registerFormat (new CheckedWavAudioFormat(), true);
            manager.registerFormat (new CheckedAiffAudioFormat(), false);
            manager.registerFormat (new juce::FlacAudioFormat(), false);
            manager.registerFormat (new juce::OggVorbisAudioFormat(), false);
#if JUCE_MAC
            manager.registerFormat (new juce::CoreAudioFormat(), false);
#endif
            manager.registerFormat (new Mpg123AudioFormat(), false);
#if JUCE_USE_WINDOWS_MEDIA_FORMAT
            manager.registerFormat (new juce::WindowsMediaAudioFormat(), false);
#endif
        }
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

juce::String loadWildcard()
{
    return formats().getWildcardForAllFormats();
}
} // namespace Vespra::SampleFiles
