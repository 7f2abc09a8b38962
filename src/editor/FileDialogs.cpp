/*
 * Opens file choosers without blocking and passes a save on to SaveTarget, lending it the panel
 * and the question kept here.
 */
#include "editor/FileDialogs.h"

#include "editor/SaveTarget.h"

FileDialogs::FileDialogs (juce::Component& p)
    : panel (p)
{
}

void FileDialogs::choose (const juce::String& title, const juce::File& initialFile, const juce::String& filter, int chooserFlags, std::function<void (const juce::File&)> onChosen)
{
    // Held as a member because launchAsync returns while the dialog is still open; destroying the
    // chooser would close it.
    chooser = std::make_unique<juce::FileChooser> (title, initialFile, filter, true);
    auto whenChosen = [onChosen = std::move (onChosen)] (const juce::FileChooser& fc)
    {
        // A cancelled dialog yields an empty File.
        const auto result = fc.getResult();
        if (result != juce::File())
            onChosen (result);
    };
    chooser->launchAsync (chooserFlags, std::move (whenChosen));
}

void FileDialogs::saveWithConsent (const juce::File& chosen, const juce::File& target, std::function<void()> save)
{
    SaveTarget::saveWithConsent (panel, question, chosen, target, std::move (save));
}
