// Editor painting costs: one full panel paint at a given scale, the sky build
// behind it, the idle panel's tick, and a simulated drag-resize with the
// slowest frame reported.

#include "../tests/editor/EditorTestSupport.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
float percent (const benchmark::State& state) { return (float) state.range (0) / 100.0f; }

// Everything a repaint of the whole panel draws, with the sky already cached.
void BM_PanelPaint (benchmark::State& state)
{
    const float scale = percent (state);
    VespraProcessor processor;
    VespraContent panel (processor);
    panel.setRenderScale (scale);
    EditorTest::render (panel, scale);

    for (auto _ : state)
        benchmark::DoNotOptimize (EditorTest::render (panel, scale));
}
BENCHMARK (BM_PanelPaint)->Arg (100)->Arg (150)->Unit (benchmark::kMillisecond);

// The sky, built when the panel first paints and after the scale changes.
void BM_PanelPaintWithSkyBuild (benchmark::State& state)
{
    const float scale = percent (state);
    VespraProcessor processor;

    for (auto _ : state)
    {
        state.PauseTiming(); // a new panel, which has no sky yet
        auto panel = std::make_unique<VespraContent> (processor);
        panel->setRenderScale (scale);
        state.ResumeTiming();
        benchmark::DoNotOptimize (EditorTest::render (*panel, scale));
        state.PauseTiming();
        panel.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_PanelPaintWithSkyBuild)->Arg (60)->Arg (100)->Arg (150)->Unit (benchmark::kMillisecond);

// What the window redraws every tick while the panel sits idle: the squares
// of the sixty twinkles, painted the way the window's peer paints a dirty
// region (one image over the region's bounds, the region as the clip).
void BM_IdleTick (benchmark::State& state)
{
    const float scale = percent (state);
    VespraProcessor processor;
    VespraEditor editor (processor);
    editor.setSize (juce::roundToInt (1200.0f * scale), juce::roundToInt (800.0f * scale));
    auto& backdrop = editor.content.backdrop();
    editor.content.setRenderScale (scale);
    EditorTest::render (editor); // the first paint builds the sky

    juce::RectangleList<int> dirty;
    for (const auto& twinkle : backdrop.getTwinkles())
        dirty.add (backdrop.twinkleArea (twinkle).transformedBy (editor.content.getTransform()));
    const auto total = dirty.getBounds();
    auto clip = dirty;
    clip.offsetAll (-total.getX(), -total.getY());
    juce::Image image (juce::Image::ARGB, total.getWidth(), total.getHeight(), true);

    for (auto _ : state)
    {
        backdrop.advanceTwinkles();
        juce::LowLevelGraphicsSoftwareRenderer context (image, -total.getPosition(), clip);
        juce::Graphics g (context);
        editor.paintEntireComponent (g, true);
    }

    double pixels = 0.0;
    for (const auto& r : dirty)
        pixels += r.getWidth() * r.getHeight();
    state.counters["dirtyPixels"] = pixels;
}
BENCHMARK (BM_IdleTick)->Arg (100)->Arg (150)->Unit (benchmark::kMillisecond);

// A corner drag from 720 to 1800 wide and back in steps of `step` pixels,
// one resize, one tick and one full paint of the window per step, as the host
// would show it. Reports the slowest frame; the sky for each new scale is
// built on the panel's worker meanwhile.
void BM_DragResize (benchmark::State& state)
{
    const int step = (int) state.range (0);
    VespraProcessor processor;
    VespraEditor editor (processor);
    std::vector<int> widths;
    for (int w = 720; w <= 1800; w += step)
        widths.push_back (w);
    for (int w = 1800; w >= 720; w -= step)
        widths.push_back (w);

    // One frame buffer for the whole drag, as a window keeps its own.
    juce::Image frame (juce::Image::RGB, 1800, 1200, true);
    const auto paintFrame = [&]
    {
        juce::Graphics g (frame);
        g.reduceClipRegion (editor.getLocalBounds());
        editor.paintEntireComponent (g, true);
    };
    paintFrame(); // the window as it opens, with its first sky

    double slowest = 0.0, total = 0.0;
    int frames = 0, over50 = 0;
    for (auto _ : state)
    {
        for (const int w : widths)
        {
            const double start = juce::Time::getMillisecondCounterHiRes();
            editor.setSize (w, juce::roundToInt (w / 1.5));
            editor.content.timer().tick(); // the panel's tick keeps running during a drag
            paintFrame();
            const double ms = juce::Time::getMillisecondCounterHiRes() - start;
            slowest = std::max (slowest, ms);
            over50 += ms > 50.0 ? 1 : 0;
            total += ms;
            ++frames;
        }
    }
    state.counters["slowestFrameMs"] = slowest;
    state.counters["meanFrameMs"] = total / std::max (frames, 1);
    state.counters["framesOver50Ms"] = over50;
    state.counters["frames"] = frames;
}
BENCHMARK (BM_DragResize)->Arg (6)->Arg (24)->Unit (benchmark::kMillisecond)->Iterations (1);
} // namespace
