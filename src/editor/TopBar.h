#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class ControlFactory;
class FileDialogs;
class VespraProcessor;

/** The panel's top bar: the program list with previous and next, the Load
    and Save buttons of patch files, the Labels switch and the Volume knob.
    Its controls lie on the panel itself, among the panel's other children.
    Message thread only. */
class TopBar
{
public:
    /** Adds the controls to the panel, the Volume knob through controls;
        everything given must outlive the top bar. */
    TopBar (juce::Component& panel, VespraProcessor& processor, ControlFactory& controls, FileDialogs& dialogs);

    /** Called with a notice for the person: a patch file refused or unsaved. */
    std::function<void (const juce::String&)> onNotice;

    /** Rebuilds the program list from the processor's programs. */
    void refreshPatchList();

    /** Rebuilds the program list when it no longer shows the processor's
        current program under its current name, which the host may change at
        any time; called every panel tick. */
    void followProgram();

    /** What the file choosers' callbacks do with the chosen file; the tests
        hand them files as a dialog would. */
    void loadPatch (const juce::File& file);
    void savePatch (const juce::File& chosen);

    /** Whether the panel shows its help notes: the Labels switch was last
        clicked on. */
    bool labelsShown() const noexcept { return showLabels; }

    juce::ComboBox& getPatchBox() noexcept { return patchBox; }
    juce::TextButton& getPrevButton() noexcept { return prevButton; }
    juce::TextButton& getNextButton() noexcept { return nextButton; }
    juce::TextButton& getLabelsButton() noexcept { return labelsButton; }

private:
    void stepProgram (int delta);
    void openPatchLoader();
    void openPatchSaver();

    juce::Component& panel;
    VespraProcessor& processor;
    FileDialogs& dialogs;
    juce::TextButton prevButton{ "<" };
    juce::TextButton nextButton{ ">" };
    juce::ComboBox patchBox{ juce::String() };
    juce::TextButton loadButton{ "Load" };
    juce::TextButton saveButton{ "Save" };
    juce::TextButton labelsButton{ "Labels" };
    bool showLabels = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopBar)
};
