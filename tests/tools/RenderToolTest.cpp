/*
 * Runs the built command-line renderer as a child process and judges it from outside, by its exit
 * code, its printed text and the WAV files it leaves. Each test has a scratch folder of its own:
 * it writes its input there, calls run(), then looks at the log or reads the audio back through
 * openWav() and readWav(). The text of a run stays in log until the next run replaces it, so it
 * has to be checked before the tool is started again.
 */
#include "SoundFileFixtures.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
/** Runs vespra-render end to end in a scratch folder and reads back its WAVs. */
class RenderTool : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    /** Runs the tool with the arguments; returns its exit code, output in log. */
    int run (juce::StringArray args)
    {
        // The program itself has to be the first entry of the command; args is a copy, so the
        // caller's list stays as it was.
        args.insert (0, VESPRA_RENDER_TOOL);
        juce::ChildProcess process;
        if (!process.start (args))
            return -1;
        // The output is read to its end before the wait: a child whose pipe fills up would block,
        // and waiting first would then run into the limit. The 60 seconds count only from the end
        // of the output.
        log = process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        return (int) process.getExitCode();
    }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    /** The arguments with every oscillator's sends at 0, so that only the sampler sounds. */
    static juce::StringArray samplerOnly (juce::StringArray args)
    {
        for (const char* send : { "osc1Left", "osc1Right", "osc2Left", "osc2Right", "osc3Left", "osc3Right" })
            args.addArray ({ "--set", juce::String (send) + "=0" });
        return args;
    }

    juce::File writeChordList() const
    {
        auto notes = file ("chord.txt");
        // Columns are start in seconds, note number, velocity and length in seconds. All three
        // notes end at 0.5 s, so a tail of 0.25 s makes a render of 0.75 s.
        notes.replaceWithText ("# a C major chord for half a second\n"
                               "0.0 60 100 0.5\n0.0 64 100 0.5\n0.0 67 100 0.5\n");
        return notes;
    }

    std::unique_ptr<juce::AudioFormatReader> openWav (const juce::File& wav) const
    {
        juce::WavAudioFormat format;
        // The reader takes over the released stream. The true has the stream deleted even when it
        // does not hold a WAV, in which case the result is null.
        return std::unique_ptr<juce::AudioFormatReader> (format.createReaderFor (wav.createInputStream().release(), true));
    }

    juce::AudioBuffer<float> readWav (const juce::File& wav) const
    {
        // The reader is used without a null check, so the file must be a readable WAV; the tests
        // assert an exit code of 0 before they come here.
        auto reader = openWav (wav);
        juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
        return audio;
    }

    // createTempFile only picks an unused name; the folder exists from SetUp() on.
    const juce::File folder{ juce::File::createTempFile ("vespra-render-test") };
    juce::String log;
};

// Walks the channels and samples of a, so b must have at least as many of both.
float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = juce::jmax (largest, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return largest;
}
} // namespace

TEST_F (RenderTool, RendersAChordIntoA24BitWavOfTheRightLength)
{
    // Neither length is a whole number of blocks: 36000 frames are 140 blocks of 256 and 160 over,
    // 33075 frames are 330 blocks of 100 and 75 over. A render rounded up to full blocks would
    // fail the length check.
    const struct
    {
        double rate;
        int block;
    } cases[] = { { 48000.0, 256 }, { 44100.0, 100 } };
    for (const auto& c : cases)
    {
        const auto wav = file ("chord.wav");
        ASSERT_EQ (run ({ writeChordList().getFullPathName(), "-o", wav.getFullPathName(), "--rate", juce::String (c.rate), "--block", juce::String (c.block), "--tail", "0.25" }),
                   0)
            << log;

        const auto reader = openWav (wav);
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->bitsPerSample, 24u);
        EXPECT_EQ (reader->numChannels, 2u);
        EXPECT_EQ (reader->sampleRate, c.rate);
        // Half a second of notes plus the 0.25 s tail: 36000 frames at 48 kHz, 33075 at 44.1 kHz.
        EXPECT_EQ (reader->lengthInSamples, (juce::int64) std::llround (0.75 * c.rate));

        const auto audio = readWav (wav);
        EXPECT_GT (audio.getMagnitude (0, audio.getNumSamples()), 0.01f) << "silent render";
        EXPECT_TRUE (log.contains ("x real time")) << log;
        EXPECT_TRUE (log.contains ("peak")) << log;
    }
}

TEST_F (RenderTool, PlaysAStandardMidiFile)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0); // 120 bpm
    track.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 90), 0.0);
    track.addEvent (juce::MidiMessage::noteOff (1, 57), 960.0); // one beat at 960 ticks: 0.5 s
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (960);
    midi.addTrack (track);
    const auto midiFile = file ("note.mid");
    {
        // The inner scope closes the stream, so the whole file is on disk before the tool opens
        // it.
        juce::FileOutputStream stream (midiFile);
        ASSERT_TRUE (midi.writeTo (stream));
    }

    const auto wav = file ("note.wav");
    ASSERT_EQ (run ({ midiFile.getFullPathName(), "-o", wav.getFullPathName(), "--tail", "0.5" }), 0) << log;
    const auto audio = readWav (wav);
    // No --rate is given, so this also pins the tool's default of 48 kHz: 0.5 s of note and 0.5 s
    // of tail.
    EXPECT_EQ (audio.getNumSamples(), 48000);
    EXPECT_GT (audio.getMagnitude (0, 0, 24000), 0.01f);
}

TEST_F (RenderTool, TheBuiltVst3SoundsLikeTheBuiltInInstrument)
{
    const auto wav = file ("both.wav");
    // One run renders both instruments. The octave, echo and tempo settings must reach the two
    // alike, as a value that arrived at only one of them could show up as a difference.
    ASSERT_EQ (run ({ writeChordList().getFullPathName(), "-o", wav.getFullPathName(), "--tail", "0.5", "--set", "osc1Octave=1", "--set", "echoWidth=4", "--tempo", "100", "--compare", juce::File (VESPRA_VST3_BUNDLE).getFullPathName() }),
               0)
        << log;

    const auto builtIn = readWav (wav);
    const auto hosted = readWav (file ("both.Vespra26.wav"));
    ASSERT_EQ (hosted.getNumSamples(), builtIn.getNumSamples());
    EXPECT_GT (builtIn.getMagnitude (0, builtIn.getNumSamples()), 0.01f);
    EXPECT_LT (largestDifference (builtIn, hosted), 1e-4f);
    // The first and last places differ only when the phrase occurs at least twice; with no match
    // both are -1 and the check fails too.
    EXPECT_NE (log.indexOf ("x real time"), log.lastIndexOf ("x real time")) << "both renders timed: " << log;
}

TEST_F (RenderTool, PlaysALoadedSampleInBothModes)
{
    // A one-second 440 Hz sine as the sample, played at its root (A4 = 69)
    // with only the sampler sounding.
    const auto sine = file ("sine.wav");
    VespraTest::writeWav (sine, VespraTest::sine (1, 48000, 48000.0, 440.0, 0.5f), 48000.0);
    const auto notes = file ("a4.txt");
    notes.replaceWithText ("0.0 69 127 0.5\n");

    for (const char* keepLength : { "0", "1" })
    {
        const auto wav = file (juce::String ("sample") + keepLength + ".wav");
        ASSERT_EQ (run (samplerOnly ({ notes.getFullPathName(), "-o", wav.getFullPathName(), "--tail", "0.25", "--sample", sine.getFullPathName(), "--set", "smpRoot=69", "--set", juce::String ("smpKeepLength=") + keepLength })),
                   0)
            << log;
        const auto audio = readWav (wav);
        // Frames 2400 to 21600, or 0.05 to 0.45 s, lie inside the half-second note, clear of its
        // start and its release.
        EXPECT_GT (audio.getRMSLevel (0, 2400, 19200), 0.01f) << "Keep Length " << keepLength << ": the sample is silent";
    }

    EXPECT_EQ (run ({ notes.getFullPathName(), "--sample", file ("missing.wav").getFullPathName() }), 1);
    // A sample together with a hosted plug-in is refused; the log checked next belongs to this
    // run, not to the missing file above.
    EXPECT_EQ (run ({ notes.getFullPathName(), "--sample", sine.getFullPathName(), "--vst3", juce::File (VESPRA_VST3_BUNDLE).getFullPathName() }), 1);
    EXPECT_TRUE (log.contains ("built-in")) << log;
}

// The stretcher's Fourier transforms are planned alike in every process, so a
// Keep Length render repeats bit for bit: null tests and re-bounces hold.
TEST_F (RenderTool, RendersKeepLengthNotesTheSameInEveryProcess)
{
    // Two seconds of a stereo sawtooth under noise: many partials and noisy
    // stretches, where a transform's last bits decide which peaks it finds.
    juce::AudioBuffer<float> recording (2, 96000);
    // The fixed seed gives the same recording each time the test is run.
    juce::Random noise (7);
    for (int i = 0; i < recording.getNumSamples(); ++i)
    {
        const double cycles = 110.0 * i / 48000.0;
        // The sawtooth runs from -0.25 to 0.25, with noise of at most 0.025 either way on top. The
        // right channel draws its own noise, so the two channels are not copies of each other.
        const float saw = 0.5f * (float) (cycles - std::floor (cycles)) - 0.25f;
        recording.setSample (0, i, saw + 0.05f * (noise.nextFloat() - 0.5f));
        recording.setSample (1, i, 0.7f * saw + 0.05f * (noise.nextFloat() - 0.5f));
    }
    const auto sample = file ("saw.wav");
    VespraTest::writeWav (sample, recording, 48000.0, 24);
    const auto notes = file ("notes.txt");
    // With the root at 60 the notes lie 19 semitones below and 19 above it, and they overlap from
    // 0.25 to 1.0 s.
    notes.replaceWithText ("0.0 41 100 1.0\n0.25 79 100 1.0\n");

    for (const char* rate : { "44100", "96000" })
    {
        juce::MemoryBlock renders[2];
        float level = 0.0f;
        for (auto& render : renders)
        {
            const auto wav = file ("keep.wav");
            ASSERT_EQ (run (samplerOnly ({ notes.getFullPathName(), "-o", wav.getFullPathName(), "--rate", rate, "--tail", "0.5", "--sample", sample.getFullPathName(), "--set", "smpKeepLength=1", "--set", "smpRoot=60" })),
                       0)
                << log;
            ASSERT_TRUE (wav.loadFileAsData (render));
            level = readWav (wav).getRMSLevel (0, 0, 44100);
            // Both renders use one file name; deleting it here makes sure that the second
            // comparison block comes from a file the second process wrote.
            ASSERT_TRUE (wav.deleteFile());
        }
        EXPECT_GT (level, 0.01f) << rate << " Hz: the notes are silent";
        // Whole files are compared, headers included, without a tolerance.
        EXPECT_TRUE (renders[0] == renders[1]) << rate << " Hz: the two renders differ";
    }
}

TEST_F (RenderTool, RefusesBadInputWithAReason)
{
    const auto badList = file ("bad.txt");
    // The fourth column, the length, is left out.
    badList.replaceWithText ("0.0 60 100\n");
    const struct
    {
        juce::StringArray args;
        const char* reason;
    } cases[] = {
        { { badList.getFullPathName() }, "line 1" },
        { { file ("missing.txt").getFullPathName() }, "no such note file" },
        { { writeChordList().getFullPathName(), "--set", "noSuchParameter=1" }, "no parameter" },
        { { writeChordList().getFullPathName(), "--rate", "fast" }, "bad value" },
        { {}, "no note file" },
    };
    for (const auto& c : cases)
    {
        // A failed expectation does not end the loop, so the remaining rows are still tried.
        EXPECT_EQ (run (c.args), 1) << c.reason;
        EXPECT_TRUE (log.contains (c.reason)) << log;
    }
}
