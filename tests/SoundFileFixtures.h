#pragma once

#include "SampleFiles.h"
#include "ScratchFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <csignal>
#include <optional>
#include <vector>
#ifndef _WIN32
#include <sys/resource.h>
#endif

// Sound files and signals for the sample-file tests: test signals, files
// written by the framework's own writers, hand-made WAV headers, and limits
// that make reading or writing fail.
namespace VespraTest
{
#ifndef _WIN32
/** Lowers one of the process's resource limits while it lives. */
class ScopedLimit
{
public:
    ScopedLimit (decltype (RLIMIT_FSIZE) resourceToLimit, rlim_t softLimit)
        : resource (resourceToLimit)
    {
        getrlimit (resource, &saved);
        auto lowered = saved;
        lowered.rlim_cur = softLimit;
        setrlimit (resource, &lowered);
    }

    ~ScopedLimit() { setrlimit (resource, &saved); }

private:
    decltype (RLIMIT_FSIZE) resource;
    rlimit saved{};
};

/** Files past the size limit fail to grow, as on a full disk (ignoring the
    signal that would otherwise end the test). */
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit (rlim_t bytes)
        : previousHandler (std::signal (SIGXFSZ, SIG_IGN))
    {
        limit.emplace (RLIMIT_FSIZE, bytes);
    }

    ~ScopedFileSizeLimit()
    {
        limit.reset();
        std::signal (SIGXFSZ, previousHandler);
    }

private:
    decltype (SIG_IGN) previousHandler;
    std::optional<ScopedLimit> limit;
};
#endif

/** One step of a 24-bit file, as read back into floats. */
constexpr double oneLsb24 = 1.0 / 8388608.0;

/** A sample holding the buffer at that rate. */
Vespra::SampleData::Ptr makeSample (juce::AudioBuffer<float> buffer, double sampleRate);

/** The normalisation gain that analyse() gives the buffer (at 1000 Hz a
    loudness window is 50 frames). */
float gainOf (juce::AudioBuffer<float> buffer, double sampleRate = 1000.0);

/** A sine of the given level in every channel. */
juce::AudioBuffer<float> sine (int channels, int frames, double sampleRate, double hz, float level);

/** White noise of the given peak level, the same at every run. */
juce::AudioBuffer<float> noise (int channels, int frames, float level);

/** A square wave whose level changes every `window` frames (one channel). */
juce::AudioBuffer<float> squareWindows (const std::vector<float>& levels, int window, int frames);

/** Writes the buffer with the framework's writer of that format. */
void writeWithFramework (juce::AudioFormat& format, const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate, int bits);
void writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate, int bits = 16);

juce::MemoryBlock bytesOf (const juce::File& file);

/** Same shape, and no sample further from the expected one than tolerance. */
void expectSameAudio (const juce::AudioBuffer<float>& expected, const juce::AudioBuffer<float>& actual, double tolerance);

// Hand-made WAV headers, for what the framework's writer never produces.
struct WavHeader
{
    int formatTag = 1; // 1 integer PCM, 3 IEEE float
    int channels = 1;
    juce::uint32 sampleRate = 44100;
    int bits = 16;
    juce::uint64 declaredDataBytes = 0; // above 32 bits: an RF64 file
};

/** A WAV file with that header around the data. */
juce::MemoryBlock wavFile (const WavHeader& header, const void* data, size_t dataBytes);

/** Writes a WAV file with that header and frames into the scratch folder. */
juce::File writeCrafted (const ScratchFolder& scratch, const juce::String& name, const WavHeader& header, const std::vector<juce::int16>& frames = { 1000, -1000 });
} // namespace VespraTest
