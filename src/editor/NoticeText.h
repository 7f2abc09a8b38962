#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Fits a one-line notice into its box without losing the file it names: a
    path that would not fit is shortened in its middle, keeping its start and
    its file name, and the words around it stay as they are. */
namespace NoticeText
{
/** text as it fits in width units of font: unchanged when it fits or names
    no path; otherwise its path with middle folders replaced by an ellipsis,
    as few as fit ("/very/…/folder/take.wav"); a file name too long even on
    its own keeps its start and its extension. The width is measured as
    Space::textWidth does. */
juce::String fitted (const juce::String& text, const juce::Font& font, float width);
} // namespace NoticeText
