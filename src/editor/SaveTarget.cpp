/*
 * Turns a name into a file name fit to propose, and holds a save back behind a question when it
 * would land on an existing file the chooser did not return.
 */
#include "editor/SaveTarget.h"

namespace SaveTarget
{
juce::String proposedName (const juce::String& name, const juce::String& fallback, const juce::String& extension)
{
    // Trimmed twice, since dropping refused characters can bare a space: "? a" becomes " a", then
    // "a".
    auto legal = juce::File::createLegalFileName (name.trim()).trim();
    if (legal.isEmpty() || legal.containsOnly ("."))
        legal = fallback;
    return legal + extension;
}

bool replacesUnasked (const juce::File& chosen, const juce::File& target)
{
    return target != chosen && target.exists();
}

void saveWithConsent (juce::Component& owner, std::unique_ptr<ReplaceQuestion>& question, const juce::File& chosen, const juce::File& target, std::function<void()> save)
{
    if (!replacesUnasked (chosen, target))
    {
        save();
        return;
    }

    const auto name = target.getFileName();
    question = std::make_unique<ReplaceQuestion> (
        name + " already exists in " + target.getParentDirectory().getFullPathName() + ".\nSaving as "
            + chosen.getFileName() + " writes " + name + ". Replace it?",
        std::move (save));
    question->setBounds (owner.getLocalBounds());
    owner.addAndMakeVisible (*question);
    // Focus can only be taken once the question is visible, so this comes last.
    question->grabKeyboardFocus();
}
} // namespace SaveTarget
