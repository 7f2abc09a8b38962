#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The question a save asks before it replaces a file that the file chooser
    never asked about: a box with Replace and Cancel over a dimmed backdrop
    that covers its parent and takes every click until it is answered. It
    lives inside the panel rather than in a window of its own, so it scales
    with the panel and a plug-in's host sees no extra window. Message thread
    only. */
class ReplaceQuestion : public juce::Component
{
public:
    ReplaceQuestion (const juce::String& message, std::function<void()> onReplace);

    /** Hides the question; runs the save when replace is true. Replace and
        Cancel (and Return and Escape) answer through here. */
    void answer (bool replace);

    const juce::String& getMessage() const { return message; }

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;

    juce::TextButton replaceButton{ "Replace" };
    juce::TextButton cancelButton{ "Cancel" };

private:
    juce::Rectangle<int> boxArea() const;

    juce::String message;
    std::function<void()> onReplace;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReplaceQuestion)
};
