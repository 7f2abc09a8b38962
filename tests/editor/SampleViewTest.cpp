/*
 * Drives the waveform view inside a real panel: dropping files on it, moving the start and end
 * markers, and the text and bars it shows. Mouse and file events are sent by calling the view's
 * handlers directly. Results are then read from the host parameters, the processor's current
 * sample, the panel's notice or a rendered image. Most of the expected numbers come from one
 * layout rule: the view is 300 pixels wide with a 4-pixel margin on each side, which leaves 292
 * columns.
 */
#include "editor/SampleView.h"

#include "ParamIndex.h"
#include "editor/EditorTestSupport.h"
#include "editor/PanelFixture.h"
#include "editor/TestPictures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using C = Space::Colours;
namespace P = Vespra::ParamIndex;

/** A sample of `frames` frames: a sine of the given peak in both channels. */
Vespra::SampleData::Ptr sine (int frames, float peak, const juce::String& name = "tone")
{
    Vespra::SampleData::Ptr s (new Vespra::SampleData());
    s->name = name;
    // At 440 Hz and 44100 frames per second one cycle takes about 100 frames. With 44100 frames
    // over 292 columns each bar covers about 151, roughly a cycle and a half, so every bar reaches
    // both the positive and the negative peak.
    s->buffer.setSize (2, frames);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < frames; ++i)
            s->buffer.setSample (channel, i, peak * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / 44100.0));
    return s;
}

struct SampleViewTest : EditorTest::PanelFixture
{
    // `TemporaryFile` only picks an unused path, so the folder must be made before files can go
    // into it.
    void SetUp() override { ASSERT_TRUE (folder.getFile().createDirectory()); }

    SampleView& view() { return panel->samplerStrip().getSampleView(); }

    juce::File wavFile (const juce::String& name)
    {
        const auto file = folder.getFile().getChildFile (name);
        juce::String error;
        // `EXPECT` rather than `ASSERT`, because the `ASSERT` macros return without a value and
        // can't be used in a function that returns one.
        EXPECT_TRUE (Vespra::SampleFiles::save (*sine (44100, 0.5f), file, error)) << error;
        return file;
    }

    // Takes fractions of the sample's length and sets them through the host parameters, as
    // automation would. Start may be greater than end; the crossed cases rely on that.
    void setMarkers (float start, float end)
    {
        param (P::smpStart).setValueNotifyingHost (start);
        param (P::smpEnd).setValueNotifyingHost (end);
    }

    juce::TemporaryFile folder;
};
} // namespace

TEST_F (SampleViewTest, SitsInTheSamplerStripWithItsTooltip)
{
    EXPECT_EQ (view().getBounds(), juce::Rectangle<int> (16, 484, 300, 70));
    // The parent is the panel itself, so the bounds above are in panel coordinates.
    EXPECT_EQ (view().getParentComponent(), panel.get());
    EXPECT_TRUE (view().getTooltip().startsWith ("Sample Start (green) and Sample End (red): drag the markers."));
}

TEST_F (SampleViewTest, DroppedWavFileBecomesTheSample)
{
    const auto file = wavFile ("tone.wav");
    EXPECT_TRUE (view().isInterestedInFileDrag ({ file.getFullPathName() }));
    view().fileDragEnter ({ file.getFullPathName() }, 10, 10);
    EXPECT_TRUE (view().isDragOver());

    view().filesDropped ({ file.getFullPathName() }, 10, 10);
    // No drag-exit call is made here, so the drop itself has to end the drag-over state.
    EXPECT_FALSE (view().isDragOver());
    const auto sample = processor.currentSample();
    ASSERT_NE (sample, nullptr);
    EXPECT_EQ (sample->buffer.getNumSamples(), 44100);
    EXPECT_EQ (sample->path, file.getFullPathName());
    ASSERT_EQ (view().getPeaks().size(), 292u); // one bar per column, 4 pixels in from each edge
    // The tolerance allows for frames that fall slightly beside the crest of the sine.
    for (const auto& [low, high] : view().getPeaks())
    {
        EXPECT_NEAR (high, 0.5f, 0.01f);
        EXPECT_NEAR (low, -0.5f, 0.01f);
    }
    EXPECT_EQ (panel->noticeTicks(), 0);
}

// The two steps use different rules. A drag is accepted if one of its files has a sound extension,
// but the drop tries the first file only, so the readable WAV behind the text file is ignored and
// the notice names the text file.
TEST_F (SampleViewTest, OnlyTheFirstDroppedFileIsTried)
{
    const auto text = folder.getFile().getChildFile ("notes.txt");
    text.replaceWithText ("not a sound");
    const auto wav = wavFile ("tone.wav");
    const juce::StringArray files{ text.getFullPathName(), wav.getFullPathName() };

    EXPECT_TRUE (view().isInterestedInFileDrag (files));
    view().filesDropped (files, 10, 10);
    EXPECT_EQ (processor.currentSample(), nullptr);
    EXPECT_EQ (panel->notice(), "Vespra can't read notes.txt.");
    EXPECT_EQ (panel->noticeTicks(), 150);
}

TEST_F (SampleViewTest, TakesDragsOfFilesWithSoundExtensionsOnly)
{
    // The answer depends on the extension alone, in upper or lower case, and one matching file in
    // the list is enough.
    const std::pair<juce::StringArray, bool> table[]{
        { {}, false },
        { { "/tmp/notes.txt" }, false },
        { { "/tmp/noextension" }, false },
        { { "/tmp/LOUD.WAV" }, true },
        { { "/tmp/a.txt", "/tmp/b.flac" }, true },
        { { "/tmp/c.aiff" }, true },
        { { "/tmp/d.ogg" }, true },
        { { "/tmp/e.mp3" }, true },
    };
    for (const auto& [files, interested] : table)
        EXPECT_EQ (view().isInterestedInFileDrag (files), interested) << files.joinIntoString (",");
}

namespace
{
struct MarkerCase
{
    float start, end; // markers before the click
    float x; // click position in the 300-pixel view
    float newStart, newEnd;
};
} // namespace

// The click moves the nearer marker (the start marker on a tie) to x,
// clamped to the 4-pixel margins.
TEST_F (SampleViewTest, ClickMovesTheNearerMarker)
{
    // A click at x maps to (x - 4) / 292. In the midway case the markers at 0.25 and 0.75 stand at
    // pixels 77 and 223, both 73 away from 150, so the tie moves the start marker to 146 / 292 =
    // 0.5.
    const float span = 292.0f;
    const MarkerCase table[]{
        { 0.3f, 0.7f, 2.0f, 0.0f, 0.7f }, // left of x = 4
        { 0.3f, 0.7f, 298.0f, 0.3f, 1.0f }, // right of w - 4
        { 0.25f, 0.75f, 150.0f, 146.0f / span, 0.75f }, // exactly midway
        { 0.5f, 0.5f, 200.0f, 196.0f / span, 0.5f }, // coinciding markers
        { 0.8f, 0.2f, 250.0f, 246.0f / span, 0.2f }, // crossed markers
        { 0.8f, 0.2f, 20.0f, 0.8f, 16.0f / span },
    };
    for (const auto& c : table)
    {
        setMarkers (c.start, c.end);
        ASSERT_FLOAT_EQ (view().getStart(), c.start);
        // There is no mouse-up: the marker moves on the press itself.
        view().mouseDown (EditorTest::mouseAt (view(), { c.x, 35.0f }));
        EXPECT_NEAR (displayValue (P::smpStart), c.newStart, 1.0e-6f) << c.x;
        EXPECT_NEAR (displayValue (P::smpEnd), c.newEnd, 1.0e-6f) << c.x;
        // The view's own copy of the markers must follow along with the parameters, without a call
        // to `refresh`.
        EXPECT_NEAR (view().getStart(), c.newStart, 1.0e-6f);
        EXPECT_NEAR (view().getEnd(), c.newEnd, 1.0e-6f);
    }
}

TEST_F (SampleViewTest, DragKeepsMovingTheMarkerItStartedWith)
{
    setMarkers (0.2f, 0.6f);
    // The end marker stands at 4 + 0.6 * 292 = 179.2, so this press takes hold of it. At x = 10
    // the start marker, at 62.4, would be the nearer one, so choosing again during the drag would
    // move the wrong marker. The markers are allowed to cross.
    view().mouseDown (EditorTest::mouseAt (view(), { 180.0f, 35.0f })); // nearer the end
    view().mouseDrag (EditorTest::mouseAt (view(), { 10.0f, 35.0f })); // past the start marker
    EXPECT_NEAR (displayValue (P::smpEnd), 6.0f / 292.0f, 1.0e-6f);
    EXPECT_FLOAT_EQ (displayValue (P::smpStart), 0.2f);
}

TEST_F (SampleViewTest, StatusFollowsTheRecorder)
{
    auto& recorder = processor.recorder;
    const std::pair<int, const char*> table[]{
        { Vespra::Recorder::Armed, "Waiting for sound..." },
        { Vespra::Recorder::Recording, "Recording 3.4 s" },
        { Vespra::Recorder::Done, "" },
        { Vespra::Recorder::Idle, "" },
    };
    // The count stays the same for every row, so only the state decides whether the recorded time
    // is shown.
    recorder.written.store ((int) (3.4 * recorder.sampleRate));
    for (const auto& [state, text] : table)
    {
        recorder.state.store (state);
        view().refresh();
        EXPECT_EQ (view().getStatus(), text);
    }
}

TEST_F (SampleViewTest, PeaksFollowTheSampleAndTheWidth)
{
    // Fewer frames than columns: every column still covers a frame, and
    // every bar reaches the zero line.
    Vespra::SampleData::Ptr shortSample (new Vespra::SampleData());
    shortSample->buffer.setSize (1, 10);
    // Levels grow from 0.1 to 1.0 with alternating sign, so each frame has its own value and a bar
    // taken from the wrong frame shows up.
    for (int i = 0; i < 10; ++i)
        shortSample->buffer.setSample (0, i, (i % 2 == 0 ? 0.1f : -0.1f) * (float) (i + 1));
    processor.setSample (shortSample);
    view().refresh();
    ASSERT_EQ (view().getPeaks().size(), 292u);
    for (int c = 0; c < 292; ++c)
    {
        // Column c shows frame floor(c * 10 / 292): columns 0 to 29 show frame 0, and column 30 is
        // the first to show frame 1. That frame is -0.2, so its bar runs from -0.2 to 0.
        const float x = shortSample->buffer.getSample (0, (int) (c * (10.0 / 292.0)));
        EXPECT_EQ (view().getPeaks()[(size_t) c], std::make_pair (juce::jmin (x, 0.0f), juce::jmax (x, 0.0f))) << c;
    }

    processor.setSample (sine (44100, 0.25f)); // same width, another sample
    // Returns true only when the bars had to be rebuilt. The second call finds the same sample and
    // width and returns false.
    EXPECT_TRUE (view().rebuildPeaks());
    EXPECT_NEAR (view().getPeaks()[0].second, 0.25f, 0.01f);
    EXPECT_FALSE (view().rebuildPeaks());

    // 9 pixels less the two margins leave a single column.
    view().setSize (9, 70);
    EXPECT_EQ (view().getPeaks().size(), 1u);

    Vespra::SampleData::Ptr silent (new Vespra::SampleData());
    silent->buffer.setSize (2, 64);
    silent->buffer.clear();
    processor.setSample (silent);
    view().setSize (300, 70);
    ASSERT_EQ (view().getPeaks().size(), 292u);
    EXPECT_EQ (view().getPeaks()[100], std::make_pair (0.0f, 0.0f));

    processor.setSample (nullptr);
    // Losing the sample counts as a change too, and leaves no bars.
    EXPECT_TRUE (view().rebuildPeaks());
    EXPECT_TRUE (view().getPeaks().empty());
}

TEST_F (SampleViewTest, InfoLineShowsLengthChannelsAndGain)
{
    struct Case
    {
        int channels;
        float normGain;
        bool normalise;
        const char* text;
    };
    // 66150 frames at 44100 Hz are 1.50 s. The gain is 20 * log10(normGain), so 0.5 gives -6.0 and
    // 4 gives +12.0, while a gain of zero stops at -100 instead of minus infinity. With
    // normalising off the gain is left out.
    const Case table[]{
        { 2, 1.0f, false, "1.50 s  stereo" },
        { 1, 1.0f, false, "1.50 s  mono" },
        { 2, 1.0f, true, "1.50 s  stereo  +0.0 dB" },
        { 2, 0.5f, true, "1.50 s  stereo  -6.0 dB" },
        { 1, 4.0f, true, "1.50 s  mono  +12.0 dB" },
        { 2, 0.0f, true, "1.50 s  stereo  -100.0 dB" },
    };
    for (const auto& c : table)
    {
        // Passed straight to `infoText` and not set on the processor. Only the normalise switch
        // comes from the parameters.
        Vespra::SampleData sample;
        sample.buffer.setSize (c.channels, 66150);
        sample.normGain = c.normGain;
        param (P::smpNormalise).setValueNotifyingHost (c.normalise ? 1.0f : 0.0f);
        EXPECT_EQ (view().infoText (sample), c.text);
    }
}

TEST_F (SampleViewTest, MarkersAreDrawnOnlyOverASample)
{
    // Averages a box 3 pixels wide and 8 high around the marker and compares its hue with the
    // start marker's colour, so the brightness of line and glow doesn't matter.
    const auto greenAtStart = [this]
    {
        const auto image = EditorTest::render (view());
        const int x = juce::roundToInt (view().markerX (view().getStart()));
        // Above the waveform: the marker's line and its glow.
        return EditorTest::hueDistance (EditorTest::meanColour (image, { x - 1, 8, 3, 8 }), C::jade) < 0.05f;
    };
    setMarkers (0.25f, 0.75f);
    EXPECT_FALSE (greenAtStart());
    processor.setSample (sine (44100, 0.5f));
    EXPECT_TRUE (greenAtStart());
}

// Every recording is raised to -1 dB, so its bars reach the text row. The
// name and the info read as well over a full-scale waveform as over silence,
// and a 60-character name stops short of the info.
TEST_F (SampleViewTest, InfoLineReadsOverAFullScaleRecording)
{
    const auto name = juce::String::repeatedString ("Long name ", 6);
    ASSERT_EQ (name.length(), 60);
    // Name and length are the same for both renders, so a difference inside the text boxes can
    // only come from the waveform behind them.
    const auto shown = [&] (float peak)
    {
        processor.setSample (sine (88200, peak, name));
        view().refresh();
        return EditorTest::render (view());
    };
    const auto silent = shown (0.0f);
    // 0.8912509 is 10^(-1/20), or -1 dB.
    const auto fullScale = shown (0.8912509f);
    const auto layout = view().infoLayout (*processor.currentSample());

    EXPECT_GT (layout.name.getWidth(), 100);
    // At least 8 pixels stay free between the end of the name and the start of the info.
    EXPECT_LE (layout.name.getRight() + 8, layout.info.getX());
    EXPECT_EQ (layout.info.getRight(), 292) << "right-aligned where it was";
    for (const auto& box : { layout.name, layout.info })
        EXPECT_LE (EditorTest::largestDifference (silent, fullScale, box), 48) << box.toString();

    EXPECT_TRUE (EditorTest::savePicture (EditorTest::render (view(), 3.0f), "sample-view-full-scale.png"));
}
