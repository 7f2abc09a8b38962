/*
 * Wires the top bar's controls to the processor's programs and patch files. The processor holds
 * the current program; the list only mirrors it, rebuilt after steps and loads and whenever
 * followProgram finds it out of date. Choosing an entry goes the other way, through onChange.
 * Loading and saving pass through dialogs whose callbacks end in loadPatch and savePatch, with
 * failures reported through onNotice.
 */
#include "editor/TopBar.h"

#include "ParamIndex.h"
#include "PluginProcessor.h"
#include "editor/ControlFactory.h"
#include "editor/FileDialogs.h"
#include "editor/SaveTarget.h"

namespace
{
using C = Space::Colours;

juce::String programItemText (int index, const juce::String& name)
{
    // Index 4 named Bass gives "005  Bass". followProgram takes the name from behind the two
    // spaces, so both must change together.
    return juce::String (index + 1).paddedLeft ('0', 3) + "  " + name;
}
} // namespace

TopBar::TopBar (juce::Component& p, VespraProcessor& proc, ControlFactory& controls, FileDialogs& d)
    : panel (p), processor (proc), dialogs (d)
{
    controls.button (prevButton, { 300, 14, 28, 26 }, C::ice);
    controls.button (nextButton, { 636, 14, 28, 26 }, C::ice);

    patchBox.setBounds (332, 13, 300, 28);
    panel.addAndMakeVisible (patchBox);
    refreshPatchList();
    patchBox.onChange = [this]
    {
        // Item ids are program index + 1, because a combo box uses 0 for no selection.
        const int id = patchBox.getSelectedId();
        if (id >= 1 && id - 1 != processor.getCurrentProgram())
            processor.setCurrentProgram (id - 1);
    };
    prevButton.onClick = [this]
    { stepProgram (-1); };
    nextButton.onClick = [this]
    { stepProgram (1); };

    controls.button (loadButton, { 676, 14, 58, 26 }, C::ice);
    controls.button (saveButton, { 738, 14, 58, 26 }, C::ice);
    loadButton.setTooltip ("Load a patch file (.vespra)");
    loadButton.onClick = [this]
    { openPatchLoader(); };
    saveButton.setTooltip ("Save the sound as a patch file (.vespra). The sample isn't included; save it from the sampler.");
    saveButton.onClick = [this]
    { openPatchSaver(); };

    controls.button (labelsButton, { 808, 14, 64, 26 }, C::gold);
    labelsButton.setClickingTogglesState (true);
    labelsButton.setToggleState (true, juce::dontSendNotification);
    labelsButton.setTooltip ("Show or hide the section notes");
    labelsButton.onClick = [this]
    {
        showLabels = labelsButton.getToggleState();
        panel.repaint();
    };

    controls.knob (Vespra::ParamIndex::volume, "Volume", { 1128, 2, 60, 54 }, C::gold, Space::SliderStyle::sun, false);
}

void TopBar::refreshPatchList()
{
    // Rebuilds silently: a notification here would reach onChange as if the person had picked a
    // program.
    patchBox.clear (juce::dontSendNotification);
    for (int i = 0; i < processor.getNumPrograms(); ++i)
        patchBox.addItem (programItemText (i, processor.getProgramName (i)), i + 1);
    patchBox.setSelectedId (processor.getCurrentProgram() + 1, juce::dontSendNotification);
}

void TopBar::followProgram()
{
    const int current = processor.getCurrentProgram();
    if (patchBox.getSelectedId() == current + 1)
    {
        // Cuts at the first double space, the one after the number, so a name that holds two
        // spaces itself stays whole. Comparing it catches a rename that leaves the index
        // unchanged.
        const auto shown = patchBox.getText().fromFirstOccurrenceOf ("  ", false, false);
        if (shown == processor.getProgramName (current))
            return;
    }
    refreshPatchList();
}

void TopBar::stepProgram (int delta)
{
    const int n = processor.getNumPrograms();
    if (n < 1)
        return;

    // Adding n keeps the sum from going negative, where % would give a negative result. With 10
    // programs, back from 0 is (0 + 10 - 1) % 10 = 9, and on from 9 is 20 % 10 = 0.
    processor.setCurrentProgram ((processor.getCurrentProgram() + n + delta) % n);
    refreshPatchList();
}

void TopBar::openPatchLoader()
{
    const auto chooserFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    dialogs.choose ("Load a Vespra patch", {}, "*.vespra", chooserFlags, [this] (const juce::File& file)
                    { loadPatch (file); });
}

void TopBar::loadPatch (const juce::File& file)
{
    if (!processor.loadPatchFile (file))
        onNotice ("That isn't a Vespra patch file.");
    // Runs after a refused file too, so the list matches the processor either way.
    refreshPatchList();
}

void TopBar::openPatchSaver()
{
    const auto name = processor.getProgramName (processor.getCurrentProgram());
    const auto proposal = juce::File().getChildFile (SaveTarget::proposedName (name, "Vespra patch", ".vespra"));
    const auto chooserFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting;
    dialogs.choose ("Save the patch", proposal, "*.vespra", chooserFlags, [this] (const juce::File& file)
                    { savePatch (file); });
}

void TopBar::savePatch (const juce::File& chosen)
{
    // The extension is forced, so the file written can differ from the one chosen; both go to
    // saveWithConsent for comparison.
    const auto target = chosen.withFileExtension ("vespra");
    // target is captured by value, because the save may run long after this method has returned.
    dialogs.saveWithConsent (chosen, target, [this, target]
                             {
        if (!processor.savePatchFile (target))
            onNotice ("Saving the patch failed."); });
}
