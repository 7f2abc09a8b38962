#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace EditorTest
{
/** Writes a render as a PNG file named name into the tests' output folder,
    for a person to look at; returns whether it was written. */
inline bool savePicture (const juce::Image& image, const juce::String& name)
{
    const juce::File out (juce::String (VESPRA_TEST_OUTPUT) + "/" + name);
    out.getParentDirectory().createDirectory();
    out.deleteFile();
    juce::FileOutputStream stream (out);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
}
} // namespace EditorTest
