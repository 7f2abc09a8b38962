#pragma once

#include "editor/ReplaceQuestion.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** Where a save from a file chooser goes: the name the chooser proposes,
    and the question to ask when the file written is not the file the chooser
    asked about (a.txt chosen, a.vespra written). Message thread only. */
namespace SaveTarget
{
/** name as a file name to propose: no path separators or other characters
    that file systems refuse, and never "." or ".."; fallback when nothing
    usable is left. Then extension (with its dot) appended. */
juce::String proposedName (const juce::String& name, const juce::String& fallback, const juce::String& extension);

/** Whether saving to target would replace an existing file that the chooser,
    which returned chosen and asked only about it, never asked about. */
bool replacesUnasked (const juce::File& chosen, const juce::File& target);

/** Runs save at once, or, when target would replace a file nobody was asked
    about, only after the person answers Replace to a question shown over
    owner. The question is kept in question (replacing one still open there),
    which owner keeps, so it goes with owner and never answers after it. */
void saveWithConsent (juce::Component& owner, std::unique_ptr<ReplaceQuestion>& question, const juce::File& chosen, const juce::File& target, std::function<void()> save);
} // namespace SaveTarget
