#pragma once

#include <juce_core/juce_core.h>

namespace VespraTest
{
/** A fresh folder for one test, removed with everything in it afterwards. */
struct ScratchFolder
{
    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    /** Everything in the folder, hidden files included. */
    juce::StringArray contents() const
    {
        juce::StringArray names;

        for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
            names.add (child.getFileName());

        names.sort (false);
        return names;
    }

    juce::File folder = juce::File::createTempFile ("vespra-test");
};
} // namespace VespraTest
