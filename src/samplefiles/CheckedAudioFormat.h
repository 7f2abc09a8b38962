#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstring>

namespace Vespra
{
/** Helpers for walking the chunk headers of a sound file. */
namespace ChunkHeaders
{
    /** False on a short read: the end, or a stream that can't be read (a
        folder opens, and every read of it fails). */
    inline bool readExactly (juce::InputStream& stream, char* destination, int bytes)
    {
        return stream.read (destination, bytes) == bytes;
    }

    inline bool isChunk (const char* bytes, const char* name)
    {
        return std::memcmp (bytes, name, 4) == 0;
    }

    /** What check gives for the stream, which is left where it was. */
    template <typename Check>
    bool fromHereAndBack (juce::InputStream& stream, Check&& check)
    {
        const auto start = stream.getPosition();
        const bool result = check();
        stream.setPosition (start);
        return result;
    }
} // namespace ChunkHeaders

/** One of the framework's formats whose readers see only the streams that
    isPlausible() passes: a header its reader would mishandle is refused first. */
template <typename Format>
class CheckedAudioFormat : public Format
{
public:
    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails) override
    {
        if (sourceStream != nullptr && isPlausible (*sourceStream))
            return Format::createReaderFor (sourceStream, deleteStreamIfOpeningFails);

        if (deleteStreamIfOpeningFails)
            delete sourceStream;
        return nullptr;
    }

    using Format::createMemoryMappedReader;
    juce::MemoryMappedAudioFormatReader* createMemoryMappedReader (juce::FileInputStream* fin) override
    {
        if (fin != nullptr && isPlausible (*fin))
            return Format::createMemoryMappedReader (fin);

        delete fin; // as the framework's own does on any failure
        return nullptr;
    }

protected:
    /** Reads headers only, and leaves the stream where it was. */
    virtual bool isPlausible (juce::InputStream& stream) const = 0;
};
} // namespace Vespra
