// The top bar: the program list with previous and next, the patch-file
// buttons, the Labels switch and the Volume knob.

#include "editor/VespraContent.h"

#include "ParamIndex.h"
#include "PluginProcessor.h"
#include "editor/SaveTarget.h"

namespace
{
using C = Space::Colours;
namespace P = Vespra::ParamIndex;

juce::String programItemText (int index, const juce::String& name)
{
    return juce::String (index + 1).paddedLeft ('0', 3) + "  " + name;
}
} // namespace

void VespraContent::buildTopBar()
{
    prevButton = button ("<", { 300, 14, 28, 26 }, C::ice);
    nextButton = button (">", { 636, 14, 28, 26 }, C::ice);

    patchBox.setBounds (332, 13, 300, 28);
    addAndMakeVisible (patchBox);
    refreshPatchList();
    patchBox.onChange = [this]
    {
        const int id = patchBox.getSelectedId();
        if (id >= 1 && id - 1 != processor.getCurrentProgram())
            processor.setCurrentProgram (id - 1);
    };
    prevButton->onClick = [this]
    { stepProgram (-1); };
    nextButton->onClick = [this]
    { stepProgram (1); };

    auto* load = button ("Load", { 676, 14, 58, 26 }, C::ice);
    auto* save = button ("Save", { 738, 14, 58, 26 }, C::ice);
    load->setTooltip ("Load a patch file (.vespra)");
    load->onClick = [this]
    { openPatchLoader(); };
    save->setTooltip ("Save the sound as a patch file (.vespra). The sample isn't included; save it from the sampler.");
    save->onClick = [this]
    { openPatchSaver(); };

    labelsButton = button ("Labels", { 808, 14, 64, 26 }, C::gold);
    labelsButton->setClickingTogglesState (true);
    labelsButton->setToggleState (true, juce::dontSendNotification);
    labelsButton->setTooltip ("Show or hide the section notes");
    labelsButton->onClick = [this]
    {
        showLabels = labelsButton->getToggleState();
        repaint();
    };

    knob (P::volume, "Volume", { 1128, 2, 60, 54 }, C::gold, Space::SliderStyle::sun, false);
}

void VespraContent::refreshPatchList()
{
    patchBox.clear (juce::dontSendNotification);
    for (int i = 0; i < processor.getNumPrograms(); ++i)
        patchBox.addItem (programItemText (i, processor.getProgramName (i)), i + 1);
    patchBox.setSelectedId (processor.getCurrentProgram() + 1, juce::dontSendNotification);
}

void VespraContent::stepProgram (int delta)
{
    const int n = processor.getNumPrograms();
    if (n < 1)
        return;

    processor.setCurrentProgram ((processor.getCurrentProgram() + n + delta) % n);
    refreshPatchList();
}

void VespraContent::openPatchLoader()
{
    const auto chooserFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    launchChooser ("Load a Vespra patch", {}, "*.vespra", chooserFlags, [this] (const juce::File& file)
                   { loadPatch (file); });
}

void VespraContent::loadPatch (const juce::File& file)
{
    if (!processor.loadPatchFile (file))
        showNotice ("That isn't a Vespra patch file.");
    refreshPatchList();
}

void VespraContent::openPatchSaver()
{
    const auto name = processor.getProgramName (processor.getCurrentProgram());
    const auto proposal = juce::File().getChildFile (SaveTarget::proposedName (name, "Vespra patch", ".vespra"));
    const auto chooserFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting;
    launchChooser ("Save the patch", proposal, "*.vespra", chooserFlags, [this] (const juce::File& file)
                   { savePatch (file); });
}

void VespraContent::savePatch (const juce::File& chosen)
{
    const auto target = chosen.withFileExtension ("vespra");
    const auto save = [this, target]
    {
        if (!processor.savePatchFile (target))
            showNotice ("Saving the patch failed.");
    };
    SaveTarget::saveWithConsent (*this, question, chosen, target, save);
}
