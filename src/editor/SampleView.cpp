/*
 * Shows the processor's sample as bars with two draggable markers, and loads sound files dropped
 * on it. refresh polls the processor and asks for a repaint when the sample, the normalise setting
 * or the recorder's progress has changed; paint then draws from the cached peaks and status.
 * rebuildPeaks remembers which sample the cache belongs to, and resized forgets it so that the
 * columns are counted anew. Marker moves go to the parameters first and come back through the
 * attachments, which set start and end, so the mouse and host automation take the same path.
 */
#include "editor/SampleView.h"

#include "ParamIndex.h"
#include "PluginProcessor.h"
#include "SpaceLook.h"

namespace
{
using C = Space::Colours;
namespace P = Vespra::ParamIndex;

constexpr int inset = 4; // markers and columns start this far in from the edges
constexpr float cornerSize = 6.0f;
constexpr float waveScale = 0.42f; // full scale reaches this fraction of the height
constexpr int nameGap = 8; // between the end of the name and the info

juce::Font infoFont()
{
    return Space::Look::font (11.0f, true);
}

/** A dark, soft-edged patch under a text, so that it reads over the bars. */
void paintBacking (juce::Graphics& g, juce::Rectangle<float> text)
{
    // Without this the expanded patch would still show as a small dark blot where a name is empty
    // or has no room.
    if (text.isEmpty())
        return;
    g.setColour (C::sky.withAlpha (0.4f));
    g.fillRoundedRectangle (text.expanded (4.0f, 2.0f), 4.0f);
    g.setColour (C::sky.withAlpha (0.75f));
    g.fillRoundedRectangle (text.expanded (2.0f, 1.0f), 3.0f);
}

juce::RangedAudioParameter& parameterAt (VespraProcessor& processor, int index)
{
    return *processor.apvts.getParameter (Vespra::paramDef (index).id);
}

/** (low, high) of each of `columns` equal stretches of a buffer that holds
    frames. Every bar starts at the zero line, and covers at least one frame. */
std::vector<std::pair<float, float>> columnPeaks (const juce::AudioBuffer<float>& buffer, int columns)
{
    const int n = buffer.getNumSamples();
    const double framesPerColumn = (double) n / (double) columns;
    // A silent buffer skips the scan and keeps its bars at (0, 0), the value the vector gives
    // them.
    const bool silent = buffer.getNumChannels() == 0 || buffer.hasBeenCleared();
    std::vector<std::pair<float, float>> bars ((size_t) columns);

    for (int c = 0; c < columns && !silent; ++c)
    {
        // 1000 frames in 292 columns make 3.42 frames each: column 0 reads frames 0 to 2, column 1
        // frames 3 to 5. With 100 frames a column spans 0.34, and a + 1 lets columns 0 to 2 all
        // show frame 0.
        const int a = (int) (c * framesPerColumn);
        const int b = juce::jmax ((int) ((c + 1) * framesPerColumn), a + 1);
        auto& bar = bars[(size_t) c];
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            const auto range = buffer.findMinMax (channel, a, juce::jmin (b, n) - a);
            bar.first = juce::jmin (bar.first, range.getStart());
            bar.second = juce::jmax (bar.second, range.getEnd());
        }
    }
    return bars;
}
} // namespace

SampleView::SampleView (VespraProcessor& p)
    : processor (p), startAttachment (parameterAt (p, P::smpStart), [this] (float v)
                                      { start = v; repaint(); })
    , endAttachment (parameterAt (p, P::smpEnd), [this] (float v)
                     { end = v; repaint(); })
{
    // Fetches the parameters' present values; until then start and end hold their defaults of 0
    // and 1.
    startAttachment.sendInitialUpdate();
    endAttachment.sendInitialUpdate();
    setTooltip ("Sample Start (green) and Sample End (red): drag the markers. Drop a sound file here to load it.");
}

float SampleView::markerX (float value) const
{
    // In a view 300 wide, value 0.5 sits at 4 + 0.5 * 292 = 150. mouseDrag does the reverse, so
    // both must use the same inset.
    return (float) inset + value * (float) (getWidth() - 2 * inset);
}

bool SampleView::normaliseOn() const
{
    return juce::roundToInt (processor.params[(size_t) P::smpNormalise]->load()) > 0;
}

//==============================================================================
bool SampleView::rebuildPeaks()
{
    const auto sample = processor.currentSample(); // held for the whole scan
    if (sample == nullptr)
    {
        if (peaksOf == nullptr)
            return false;
        peaksOf = nullptr;
        peaks.clear();
        return true;
    }

    if (sample.get() == peaksOf && !peaks.empty())
        return false;

    peaksOf = sample.get();
    peaks.clear();

    if (sample->buffer.getNumSamples() < 1)
        return true;

    // 300 pixels give 292 bars, one for each pixel between the insets. Below 10 pixels a single
    // bar stands in, so the column count can't reach zero.
    const int w = getWidth();
    peaks = columnPeaks (sample->buffer, w >= 10 ? w - 2 * inset : 1);
    return true;
}

void SampleView::refresh()
{
    if (rebuildPeaks())
        repaint();

    // The info line carries the gain in dB while this is on, so a switch has to redraw it.
    const bool on = normaliseOn();
    if (on != normaliseShown)
    {
        normaliseShown = on;
        repaint();
    }

    const auto& recorder = processor.recorder;
    const int state = recorder.state.load();
    const bool running = state == Vespra::Recorder::Recording || state == Vespra::Recorder::Armed;
    juce::String text;
    if (state == Vespra::Recorder::Recording)
        text = "Recording " + juce::String ((double) recorder.written.load() / recorder.sampleRate, 1) + " s";
    else if (state == Vespra::Recorder::Armed)
        text = "Waiting for sound...";

    // Repaints every tick while a take runs, so its length counts up.
    if (text != status || running)
    {
        // When a take ends the text turns empty and differs from status, which brings the last
        // repaint that removes it.
        status = text;
        repaint();
    }
}

//==============================================================================
void SampleView::mouseDown (const juce::MouseEvent& e)
{
    // A tie, coinciding markers included, picks the start marker.
    draggingEnd = std::abs (e.position.x - markerX (start)) > std::abs (e.position.x - markerX (end));
    // A plain click already moves the nearer marker to the pointer. draggingEnd is settled on the
    // press, so a drag past the other marker doesn't change over to it.
    mouseDrag (e);
}

void SampleView::mouseDrag (const juce::MouseEvent& e)
{
    // With 300 pixels, x = 77 gives 73 / 292 = 0.25. The divisor stays at least 1 in a view no
    // wider than its insets, and a pointer outside the view is held at 0 or 1. Each move is a
    // complete gesture, so no mouseUp is needed to end one.
    const float v = juce::jlimit (0.0f, 1.0f, (e.position.x - (float) inset) / (float) juce::jmax (getWidth() - 2 * inset, 1));
    (draggingEnd ? endAttachment : startAttachment).setValueAsCompleteGesture (v);
}

void SampleView::resized()
{
    peaksOf = nullptr; // the columns changed
    refresh();
}

//==============================================================================
void SampleView::paint (juce::Graphics& g)
{
    // The sample may have been replaced since the last tick; the bars must match it before they
    // are drawn.
    rebuildPeaks();

    const float w = (float) getWidth(), h = (float) getHeight();
    g.setColour (C::sky.withAlpha ((juce::uint8) 0x80));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, cornerSize);
    g.setColour (C::violet.withAlpha ((juce::uint8) (dragOver ? 0xf2 : 0x59)));
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, cornerSize, dragOver ? 2.0f : 1.0f);

    if (!peaks.empty())
    {
        paintWaveform (g, h / 2.0f, waveScale * h);
        paintMarker (g, markerX (start), C::jade);
        paintMarker (g, markerX (end), C::crimson);
    }

    g.setFont (infoFont());
    // The hint and the status share the centre, so the hint shows only when there is neither
    // sample nor status.
    if (const auto sample = processor.currentSample())
        paintInfo (g, *sample);
    else if (status.isEmpty())
    {
        g.setColour (C::dim);
        g.drawFittedText ("Drop a sound here, Load one, or Record", getLocalBounds(), juce::Justification::centred, 1);
    }

    if (status.isNotEmpty())
        paintStatus (g);
}

void SampleView::paintWaveform (juce::Graphics& g, float midY, float scale) const
{
    const float startX = markerX (start), endX = markerX (end);
    // The markers may be crossed; the stretch between them counts as inside either way round.
    const float lo = juce::jmin (startX, endX), hi = juce::jmax (startX, endX);
    const auto inside = C::violet.brighter (0.5f).withAlpha ((juce::uint8) 0xd9);
    const auto outside = C::dim.withAlpha ((juce::uint8) 0x4c);

    for (size_t i = 0; i < peaks.size(); ++i)
    {
        const float x = (float) i + (float) inset;
        // y grows downwards. At a height of 70, a bar from -0.5 to 0.5 runs from 20.3 to 50.7; the
        // pixel added to the bottom keeps a silent bar visible as a thin line.
        const float top = midY - peaks[i].second * scale;
        const float bottom = midY - peaks[i].first * scale + 1.0f;
        if (bottom > top)
        {
            g.setColour (lo <= x && x <= hi ? inside : outside);
            g.fillRect (juce::Rectangle<float> (x, top, 1.0f, bottom - top));
        }
    }
}

void SampleView::paintMarker (juce::Graphics& g, float x, juce::Colour colour) const
{
    g.setColour (colour);
    g.drawLine (x, 3.0f, x, (float) getHeight() - 3.0f, 1.5f);
    Space::drawGlow (g, { x, 6.0f }, 8.0f, colour, 0.6f);
}

juce::String SampleView::infoText (const Vespra::SampleData& sample) const
{
    const auto& buffer = sample.buffer;
    auto info = juce::String ((double) buffer.getNumSamples() / sample.sampleRate, 2) + " s  "
                + (buffer.getNumChannels() >= 2 ? "stereo" : "mono");
    if (normaliseOn())
    {
        // The logarithm needs a gain above 0; anything else shows as the floor of -100. A gain of
        // 0.5 reads -6.0 dB, a gain of 1 reads +0.0 dB.
        const float db = sample.normGain > 0.0f ? juce::jmax (-100.0f, 20.0f * std::log10 (sample.normGain)) : -100.0f;
        info << "  " << (db >= 0.0f ? "+" : "") << juce::String (db, 1) << " dB";
    }
    return info;
}

SampleView::InfoLayout SampleView::infoLayout (const Vespra::SampleData& sample) const
{
    const juce::Rectangle<int> area (8, 4, juce::jmax (getWidth() - 16, 0), juce::jmin (juce::jmax (getHeight() - 8, 0), 13));
    const auto font = infoFont();
    InfoLayout layout;
    // A text 100.3 wide gets 102 pixels, so rounding can't squeeze it. In a view 300 wide the info
    // then runs from 190 to 292 and the name ends at 182.
    layout.info = area.withLeft (area.getRight() - juce::jmin (area.getWidth(), (int) std::ceil (Space::textWidth (font, infoText (sample))) + 1));
    // When the info fills the row, the name shrinks to zero width and gets no backing.
    layout.name = area.withRight (juce::jmax (area.getX(), layout.info.getX() - nameGap));
    return layout;
}

void SampleView::paintInfo (juce::Graphics& g, const Vespra::SampleData& sample) const
{
    // Full-scale bars reach the text row: each text sits on a soft dark
    // backing, and the name is cut short before it reaches the info.
    const auto layout = infoLayout (sample);
    const auto font = infoFont();
    const float nameWidth = juce::jmin (Space::textWidth (font, sample.name), (float) layout.name.getWidth());
    paintBacking (g, layout.name.toFloat().withWidth (nameWidth));
    paintBacking (g, layout.info.toFloat());

    g.setFont (font);
    g.setColour (C::text);
    g.drawFittedText (sample.name, layout.name, juce::Justification::left, 1);
    g.setColour (C::dim);
    g.drawFittedText (infoText (sample), layout.info, juce::Justification::right, 1);
}

void SampleView::paintStatus (juce::Graphics& g) const
{
    Space::drawGlow (g, { (float) getWidth() / 2.0f, (float) getHeight() / 2.0f }, 0.4f * (float) getWidth(), C::crimson, 0.25f);
    g.setFont (Space::Look::font (13.0f, true));
    g.setColour (juce::Colours::white);
    g.drawFittedText (status, getLocalBounds(), juce::Justification::centred, 1);
}

//==============================================================================
bool SampleView::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Judges by extension alone, and one known file is enough; loading can still refuse the file
    // later.
    auto& formats = Vespra::SampleFiles::formats();
    for (const auto& path : files)
        if (formats.findFormatForFileExtension (juce::File (path).getFileExtension()) != nullptr)
            return true;
    return false;
}

void SampleView::fileDragEnter (const juce::StringArray&, int, int)
{
    dragOver = true;
    repaint();
}

void SampleView::fileDragExit (const juce::StringArray&)
{
    dragOver = false;
    repaint();
}

void SampleView::filesDropped (const juce::StringArray& files, int, int)
{
    dragOver = false;

    // Only the first file, whichever one made the view interested.
    if (!files.isEmpty())
    {
        juce::String error;
        if (!processor.loadSampleFile (juce::File (files[0]), error) && onError)
            onError (error);
    }

    refresh();
    // Needed even if nothing was loaded, since refresh may have found no change and the drag
    // highlight has to go.
    repaint();
}
