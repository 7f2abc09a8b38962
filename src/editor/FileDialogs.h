#pragma once

#include "editor/ReplaceQuestion.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The panel's file dialogs, shared by the top bar's patch files and the
    sampler strip's sounds: the one file chooser open at a time (a new one
    closes the last), and the question a save asks before it replaces a file
    that the chooser never asked about. Both go with the panel, so neither
    answers after it. Message thread only. */
class FileDialogs
{
public:
    /** The question shows over panel, which must outlive the dialogs. */
    explicit FileDialogs (juce::Component& panel);

    /** Opens the platform's file chooser; onChosen runs with the result
        unless the dialog is cancelled. */
    void choose (const juce::String& title, const juce::File& initialFile, const juce::String& filter, int chooserFlags, std::function<void (const juce::File&)> onChosen);

    /** Runs save at once, or after the person answers Replace when target
        would replace a file the chooser (which returned chosen) never asked
        about. */
    void saveWithConsent (const juce::File& chosen, const juce::File& target, std::function<void()> save);

    /** Whether a file chooser has been opened. */
    bool hasChooser() const noexcept { return chooser != nullptr; }

    /** The last question asked (hidden once answered), or null. */
    ReplaceQuestion* getQuestion() const noexcept { return question.get(); }

private:
    juce::Component& panel;
    std::unique_ptr<juce::FileChooser> chooser;
    std::unique_ptr<ReplaceQuestion> question;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileDialogs)
};
