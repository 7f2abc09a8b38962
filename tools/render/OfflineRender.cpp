/*
 * Runs a score through a processor offline and turns the result into a file and a level report.
 * renderScore prepares the processor, then for each block gathers the due MIDI events, moves the
 * play head, times processBlock and copies two channels into the result. The event index and the
 * play head's frame move forward with the blocks, so the score must be sorted by time. writeWav24
 * and describeLevels work on the finished audio alone.
 */
#include "OfflineRender.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <chrono>

namespace VespraRender
{
namespace
{
    /** A transport that plays from zero at a fixed tempo in 4/4. */
    class SteadyPlayHead : public juce::AudioPlayHead
    {
    public:
        SteadyPlayHead (double bpm, double rate)
            : tempo (bpm), sampleRate (rate) {}

        void setFrame (juce::int64 frame) { position = frame; }

        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            const double seconds = (double) position / sampleRate;
            info.setBpm (tempo);
            info.setTimeSignature (TimeSignature{});
            info.setTimeInSamples (position);
            info.setTimeInSeconds (seconds);
            // Quarter notes since the start: at 120 bpm, 0.5 s gives 1.0.
            info.setPpqPosition (seconds * tempo / 60.0);
            info.setIsPlaying (true);
            return info;
        }

    private:
        double tempo, sampleRate;
        juce::int64 position = 0;
    };

    /** The score's events that fall in [start, start + n) frames, at their offsets. */
    void collectEvents (const Score& score, int& next, juce::int64 start, int n, double sampleRate, juce::MidiBuffer& midi)
    {
        midi.clear();
        const auto& events = score.events;
        for (; next < events.getNumEvents(); ++next)
        {
            const auto& message = events.getEventPointer (next)->message;
            const auto frame = (juce::int64) std::llround (message.getTimeStamp() * sampleRate);
            // Leaves next on this event, so that the following block starts with it.
            if (frame >= start + n)
                break;
            // Meta events such as tempo or track names are file data, not messages for an
            // instrument.
            if (!message.isMetaEvent())
                midi.addEvent (message, (int) juce::jmax ((juce::int64) 0, frame - start));
        }
    }

    double decibels (float gain)
    {
        // Silence has no finite level, so it is reported as -200 dB.
        return juce::Decibels::gainToDecibels ((double) gain, -200.0);
    }
} // namespace

RenderResult renderScore (juce::AudioProcessor& processor, const Score& score, double sampleRate, int blockSize, double tailSeconds, double tempo)
{
    SteadyPlayHead playHead (tempo, sampleRate);
    processor.setPlayHead (tempo > 0.0 ? &playHead : nullptr);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    // JUCE passes input and output in the same buffer, so it needs room for the larger of the two
    // counts.
    const int channels = juce::jmax (2, processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    const auto length = (int) std::llround ((score.endSeconds + tailSeconds) * sampleRate);
    RenderResult result;
    result.audio.setSize (2, length);
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;
    int nextEvent = 0;

    for (int start = 0; start < length; start += blockSize)
    {
        // The last block may be shorter: 180000 frames in blocks of 256 end with one of 32. The
        // resize below reuses the memory allocated for a full block.
        const int n = juce::jmin (blockSize, length - start);
        block.setSize (channels, n, false, false, true);
        // The buffer still holds the previous output, which the processor would otherwise receive
        // as input.
        block.clear();
        collectEvents (score, nextEvent, start, n, sampleRate, midi);
        playHead.setFrame (start);

        const auto begin = std::chrono::steady_clock::now();
        processor.processBlock (block, midi);
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - begin;

        result.processSeconds += spent.count();
        result.worstBlockSeconds = juce::jmax (result.worstBlockSeconds, spent.count());
        // A mono processor has its one channel copied to both sides; the clamp keeps the index
        // valid when there are no outputs at all.
        for (int ch = 0; ch < 2; ++ch)
            result.audio.copyFrom (ch, start, block, juce::jlimit (0, channels - 1, juce::jmin (ch, processor.getTotalNumOutputChannels() - 1)), 0, n);
    }

    processor.releaseResources();
    // The play head is a local object, so the processor must not keep a pointer to it after the
    // return.
    processor.setPlayHead (nullptr);
    return result;
}

bool writeWav24 (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, juce::String& error)
{
    // JUCE opens an existing file for appending, so an old render has to go first.
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), 24, {}, 0));
    if (writer == nullptr)
    {
        error = "cannot write a 24-bit WAV at " + juce::String (sampleRate) + " Hz";
        return false;
    }
    // Only after the writer exists: when its creation fails, the stream is still owned here and
    // freed on return.
    stream.release(); // the writer owns it now

    if (!writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
    {
        error = "writing " + file.getFullPathName() + " failed";
        return false;
    }
    return true;
}

juce::String describeLevels (const juce::AudioBuffer<float>& audio)
{
    juce::StringArray channels;
    const int n = audio.getNumSamples();
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        channels.add (juce::String (ch == 0 ? "L" : "R") + ": peak " + juce::String (decibels (audio.getMagnitude (ch, 0, n)), 1)
                      + " dBFS, RMS " + juce::String (decibels (audio.getRMSLevel (ch, 0, n)), 1) + " dBFS");
    return channels.joinIntoString ("; ");
}
} // namespace VespraRender
