/*
 * Checks the path from a stopped recorder to a finished sample. `rawTake` builds takes from
 * square-wave bursts, `finish` turns each into a trimmed, faded and raised copy, and `soundSpan`
 * reads back where the sound ended up, so expected lengths and positions can be worked out by
 * hand. The later tests set a recorder's atomics and buffer directly instead of running audio,
 * then call `copyTake`, in some cases passing the copy on to `finish` as well.
 */
#include "editor/RecordingFinish.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
using RecordingFinish::peakTarget;

/** A stretch of sound in a take: a square wave of the given level. */
struct Burst
{
    // Counted in frames. `start + length` must not pass the end of the take, as `rawTake` writes
    // the burst without clipping it.
    int start;
    int length;
    // May exceed 1.0, which is how a take louder than full scale is made.
    float level;
};

// Both channels get the same signal. The sign alternates from frame to frame, so every frame of a
// burst has exactly the burst's level as its absolute value, and fades and thresholds can be
// checked one frame at a time.
Vespra::SampleData::Ptr rawTake (int frames, std::vector<Burst> bursts, double sampleRate = 44100.0)
{
    Vespra::SampleData::Ptr raw (new Vespra::SampleData());
    raw->sampleRate = sampleRate;
    raw->name = "Resample";
    raw->buffer.setSize (2, frames);
    // `setSize` doesn't zero new memory by default, so the gaps between bursts are silent only
    // because of this.
    raw->buffer.clear();
    for (const auto& burst : bursts)
        for (int channel = 0; channel < 2; ++channel)
            for (int i = burst.start; i < burst.start + burst.length; ++i)
                raw->buffer.setSample (channel, i, (i % 2 == 0 ? burst.level : -burst.level));
    return raw;
}

/** The first and last frame above the silence threshold, or -1s. */
std::pair<int, int> soundSpan (const juce::AudioBuffer<float>& buffer)
{
    // Reads channel 0 only. The comparison is strict, so a sample exactly at the threshold counts
    // as silence.
    int first = -1, last = -1;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (0, i)) > RecordingFinish::soundThreshold)
        {
            first = first < 0 ? i : first;
            last = i;
        }
    return { first, last };
}

struct Case
{
    const char* what;
    int frames;
    std::vector<Burst> bursts;
    double sampleRate;
    int length; // frames kept
    int firstSound; // where the sound starts in the result, -1 for none
    int lastSound;
    // Expected magnitude over both channels, 0 when nothing audible is left.
    float peak;
};

class FinishTest : public ::testing::TestWithParam<Case>
{
};

// 44100 Hz: 5 ms lead-in is 220 frames, 20 ms tail 882; at 48000 Hz 240 and 960.
const Case cases[]{
    { "silence around the sound", 154350, { { 44100, 22050, 0.5f } }, 44100.0, 220 + 22050 + 882, 220, 220 + 22049, peakTarget },
    { "sound in the first 5 ms", 20000, { { 100, 1000, 0.5f } }, 44100.0, 100 + 1000 + 882, 100, 1099, peakTarget },
    { "sound to the last frame", 10000, { { 5000, 5000, 0.5f } }, 44100.0, 220 + 5000, 220, 5219, peakTarget },
    // Sound from the first frame: the rising fade starts at 0, so frame 1 is the first heard.
    { "full scale", 44100, { { 0, 44100, 1.0f } }, 44100.0, 44100, 1, 44099, peakTarget },
    { "louder than full scale", 44100, { { 0, 44100, 1.2f } }, 44100.0, 44100, 1, 44099, peakTarget },
    { "two bursts keep the gap", 44100, { { 1000, 100, 0.25f }, { 20000, 100, 0.5f } }, 44100.0, 220 + 19100 + 882, 220, 220 + 19099, peakTarget },
    { "at 48 kHz", 48000, { { 10000, 1000, 0.5f } }, 48000.0, 240 + 1000 + 960, 240, 1239, peakTarget },
    // A lone sample inside the rising fade is faded to nothing: no level to raise.
    { "sound only inside a fade", 1000, { { 0, 1, 0.002f } }, 44100.0, 883, -1, -1, 0.0f },
    { "all silent, 10 s", 441000, {}, 44100.0, 64, -1, -1, 0.0f },
    { "exactly at the threshold", 1000, { { 0, 1000, 0.001f } }, 44100.0, 64, -1, -1, 0.0f },
    { "silent, 10 frames", 10, {}, 44100.0, 10, -1, -1, 0.0f },
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the same namespace
// as `Case`. It labels a failing case with its description instead of a dump of its bytes.
void PrintTo (const Case& c, std::ostream* os)
{
    *os << c.what;
}
} // namespace

// In the first case the sound covers frames 44100 to 66149. Trimming keeps 220 frames before it
// and 882 after it, 23152 in all, so the sound runs from 220 to 22269. Where the take has less
// room than that on one side, only what exists is kept: sound starting at frame 100 keeps a
// lead-in of 100.
TEST_P (FinishTest, TrimsFadesAndRaisesTheTake)
{
    const auto& c = GetParam();
    const auto raw = rawTake (c.frames, c.bursts, c.sampleRate);
    const auto out = RecordingFinish::finish (*raw, 4);

    EXPECT_EQ (out->buffer.getNumChannels(), 2);
    EXPECT_EQ (out->buffer.getNumSamples(), c.length);
    EXPECT_EQ (out->sampleRate, c.sampleRate);
    // The name is the raw take's name followed by the number given to `finish`.
    EXPECT_EQ (out->name, "Resample 4");
    EXPECT_TRUE (out->path.isEmpty());

    const auto [first, last] = soundSpan (out->buffer);
    EXPECT_EQ (first, c.firstSound);
    EXPECT_EQ (last, c.lastSound);
    EXPECT_NEAR (out->buffer.getMagnitude (0, out->buffer.getNumSamples()), c.peak, 1.0e-6f);

    // Having no audible sound isn't enough to count as silent here. The lone-sample case also ends
    // with no sound, but it keeps 1 + 882 = 883 frames, which is more than `silentFrames`, so it
    // went through the normal path.
    const bool silent = c.firstSound < 0 && c.length <= RecordingFinish::silentFrames;
    // JUCE drops this flag as soon as a buffer is written to, so it shows that a silent result was
    // cleared and then left alone.
    EXPECT_EQ (out->buffer.hasBeenCleared(), silent);
    if (silent)
    {
        EXPECT_EQ (out->normGain, 1.0f) << "a silent take is not analysed";
    }
}

// Each entry of `cases` runs as a separate test, numbered by its position in the array.
INSTANTIATE_TEST_SUITE_P (Takes, FinishTest, ::testing::ValuesIn (cases));

// Fades are 2 ms (88 frames at 44100 Hz) but at most a quarter of the kept
// length: 300 frames get 75, 351 get 87, from 352 on 88.
TEST (RecordingFinish, FadesAreTwoMillisecondsOrAQuarterOfTheLength)
{
    // The quarter is an integer division, so 3 frames give 3 / 4 = 0 and no fade at all.
    const std::pair<int, int> table[]{ { 300, 75 }, { 351, 87 }, { 352, 88 }, { 5000, 88 }, { 3, 0 } };
    for (const auto& [length, fade] : table)
    {
        // The burst fills the whole take, so trimming removes nothing and the fade length depends
        // on `length` alone.
        const auto raw = rawTake (length, { { 0, length, 0.5f } });
        const auto out = RecordingFinish::finish (*raw, 1);
        const auto& b = out->buffer;
        ASSERT_EQ (b.getNumSamples(), length);

        // Reads channel 1, the one `soundSpan` doesn't look at.
        const auto level = [&b] (int i)
        { return std::abs (b.getSample (1, i)); };
        // Without a fade the first frame is already at full level, and the step below would divide
        // by zero.
        if (fade == 0)
        {
            EXPECT_FLOAT_EQ (level (0), peakTarget);
            continue;
        }
        // For 300 frames the fade is 75, so frame 1 is at 1/75 of the peak, frame 74 at 74/75 and
        // frame 75 at the full peak. At the other end frames 224 and 225 are both at the peak, and
        // frame 299 is down to 1/75.
        const float step = 1.0f / (float) fade;
        EXPECT_EQ (level (0), 0.0f) << length;
        EXPECT_NEAR (level (1), peakTarget * step, 1.0e-6f) << length;
        EXPECT_NEAR (level (fade - 1), peakTarget * (float) (fade - 1) * step, 1.0e-5f) << length;
        EXPECT_FLOAT_EQ (level (fade), peakTarget) << length;
        EXPECT_FLOAT_EQ (level (length - fade - 1), peakTarget) << length;
        EXPECT_FLOAT_EQ (level (length - fade), peakTarget) << length; // the falling ramp starts at 1
        EXPECT_NEAR (level (length - 1), peakTarget * step, 1.0e-5f) << length;
    }
}

TEST (RecordingFinish, FinishedTakeIsAnalysed)
{
    const auto raw = rawTake (44100, { { 0, 44100, 0.5f } });
    const auto out = RecordingFinish::finish (*raw, 1);
    auto expected = *out; // analysed again from scratch
    // Reset so that the value compared below can only come from the fresh analysis.
    expected.normGain = 1.0f;
    Vespra::SampleFiles::analyse (expected);
    EXPECT_EQ (out->normGain, expected.normGain);
    // Rules out a match in which neither sample's gain was changed.
    EXPECT_NE (out->normGain, 1.0f);
}

//==============================================================================
namespace
{
// A recorder holding a finished take, set up without an audio callback. Each test stores the
// `written` count it needs.
struct CopyTakeTest : ::testing::Test
{
    CopyTakeTest()
    {
        // Has to come before the fill, since an unprepared recorder has no buffer to write to.
        recorder.prepare (44100.0);
        // A previous take's frames stay in the buffer.
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill (recorder.buffer.getWritePointer (channel), 0.7f, 4096);
        recorder.state.store (Vespra::Recorder::Done);
    }

    Vespra::Recorder recorder;
};
} // namespace

TEST_F (CopyTakeTest, CopiesTheWrittenFramesAndNamesBySource)
{
    recorder.written.store (100);
    // Frame 99 is the last of the 100 written frames, so its marked value shows that the copy
    // reaches the end. The buffer holds stale frames after it, which the length check keeps out.
    recorder.buffer.setSample (0, 99, -0.25f);
    recorder.source.store (Vespra::Recorder::Input);
    const auto raw = RecordingFinish::copyTake (recorder);
    EXPECT_EQ (raw->name, "Recording");
    EXPECT_EQ (raw->sampleRate, 44100.0);
    ASSERT_EQ (raw->buffer.getNumSamples(), 100);
    EXPECT_EQ (raw->buffer.getSample (0, 99), -0.25f);
    EXPECT_EQ (raw->buffer.getSample (1, 0), 0.7f);

    recorder.source.store (Vespra::Recorder::Resample);
    EXPECT_EQ (RecordingFinish::copyTake (recorder)->name, "Resample");
}

// A host's input can hold values that no sound can: the take gets none of them.
TEST_F (CopyTakeTest, ATakeOfValuesThatAreNotFiniteBecomesAFiniteSample)
{
    recorder.written.store (4);
    // -3.0e38 is finite but so near the float limit of about 3.4e38 that adding two such values
    // overflows. Channel 1 keeps the fixture's 0.7 throughout.
    const float hostile[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -3.0e38f, 0.5f };
    for (int i = 0; i < 4; ++i)
        recorder.buffer.setSample (0, i, hostile[i]);

    const auto raw = RecordingFinish::copyTake (recorder);
    const auto out = RecordingFinish::finish (*raw, 1);
    for (const auto* sample : { raw.get(), out.get() })
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < sample->buffer.getNumSamples(); ++i)
                EXPECT_TRUE (std::isfinite (sample->buffer.getSample (channel, i))) << channel << ", " << i;
    EXPECT_TRUE (std::isfinite (out->normGain));
    // The odd values must not blank the whole take: some sound is left.
    EXPECT_GT (out->buffer.getMagnitude (0, out->buffer.getNumSamples()), 0.0f);
}

// A take that wrote nothing must not pick up the previous take's first frame.
TEST_F (CopyTakeTest, TakeOfNoFramesGivesOneSilentFrame)
{
    recorder.written.store (0);
    const auto raw = RecordingFinish::copyTake (recorder);
    // An empty take still yields one frame, so later steps have a buffer that isn't empty.
    ASSERT_EQ (raw->buffer.getNumSamples(), 1);
    EXPECT_EQ (raw->buffer.getMagnitude (0, 1), 0.0f);

    const auto out = RecordingFinish::finish (*raw, 2);
    EXPECT_EQ (out->buffer.getNumSamples(), 1);
    EXPECT_TRUE (out->buffer.hasBeenCleared());
    EXPECT_EQ (out->name, "Resample 2");
}

TEST_F (CopyTakeTest, NeverReadsPastTheBuffer)
{
    Vespra::Recorder unprepared; // no buffer at all
    unprepared.written.store (5);
    const auto raw = RecordingFinish::copyTake (unprepared);
    EXPECT_EQ (raw->buffer.getNumSamples(), 5);
    EXPECT_EQ (raw->buffer.getMagnitude (0, 5), 0.0f);

    // The count claims 10 frames more than the buffer holds. Those inside the capacity are copied
    // and the 10 beyond it come out as zeros.
    recorder.written.store (recorder.capacity() + 10);
    const auto full = RecordingFinish::copyTake (recorder);
    ASSERT_EQ (full->buffer.getNumSamples(), recorder.capacity() + 10);
    // Compared with the recorder's own sample, because the fixture fills only the first 4096
    // frames with a known value.
    EXPECT_EQ (full->buffer.getSample (0, recorder.capacity() - 1), recorder.buffer.getSample (0, recorder.capacity() - 1));
    EXPECT_EQ (full->buffer.getMagnitude (recorder.capacity(), 10), 0.0f);
}
