#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Runs draw with the clip narrowed to area, and not at all when nothing of
    area is to be redrawn. The panel's timer repaints many small squares at
    once; the renderer sizes each shape's scan table by the clip's bounds and
    then cuts out every gap between the squares, so each element of the
    panel is drawn within its own area. */
template <typename Draw>
void paintWithin (juce::Graphics& g, juce::Rectangle<int> area, Draw&& draw)
{
    juce::Graphics::ScopedSaveState saved (g);
    if (g.reduceClipRegion (area))
        draw();
}
