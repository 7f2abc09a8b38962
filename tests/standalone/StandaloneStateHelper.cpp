// Helper of standalone-state.sh: closes the standalone's window as a person's
// click on its close button would, and reads or edits the state that the
// standalone keeps in its settings file ("filterState", the state block in the
// framework's base64 text).
//
//   vespra_standalone_helper close <window title> <seconds to wait for it>
//       prints "ready" once it has created the window manager's atoms: start
//       the standalone only then. The framework looks those atoms up once when
//       it starts, and on a bare virtual screen (no window manager, and a
//       server that forgets its atoms whenever no client is connected) it
//       would find none and ignore every close request.
//   vespra_standalone_helper show <settings file> <parameter id>
//       prints "<parameter value> <sample name> <sample frames>" ("-" and 0 with no sample)
//   vespra_standalone_helper edit <settings file> <parameter id> <value> <sample name>
//       sets that parameter and gives the state a short sine sample of that name

#include "ParamLookup.h"
#include "PluginProcessor.h"
#include "state/StateBlock.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cmath>
#include <iostream>
#include <thread>

namespace
{
//==============================================================================
Window findWindow (Display* display, Window parent, const char* title)
{
    // The framework sets the title as UTF8_STRING, which XFetchName does not
    // return: compare the property's bytes.
    XTextProperty name{};
    if (XGetWMName (display, parent, &name) != 0 && name.value != nullptr)
    {
        const bool found = std::string (reinterpret_cast<const char*> (name.value), name.nitems) == title;
        XFree (name.value);
        if (found)
            return parent;
    }

    Window root = 0, ofParent = 0, *children = nullptr;
    unsigned int count = 0;
    Window result = 0;
    if (XQueryTree (display, parent, &root, &ofParent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count && result == 0; ++i)
            result = findWindow (display, children[i], title);
        if (children != nullptr)
            XFree (children);
    }
    return result;
}

Atom protocolsAtom (Display* display) { return XInternAtom (display, "WM_PROTOCOLS", False); }
Atom deleteWindowAtom (Display* display) { return XInternAtom (display, "WM_DELETE_WINDOW", False); }

/** Waits for the window, then asks it to close with WM_DELETE_WINDOW, the
    message a window manager sends for the close button. */
int closeWindow (const char* title, int secondsToWait)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        std::cerr << "no display\n";
        return 1;
    }

    const auto protocols = protocolsAtom (display);
    const auto deleteWindow = deleteWindowAtom (display);
    std::cout << "ready" << std::endl;

    Window window = 0;
    for (int tries = 0; tries < secondsToWait * 10 && window == 0; ++tries)
    {
        window = findWindow (display, DefaultRootWindow (display), title);
        if (window == 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
    }

    if (window != 0)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long) deleteWindow;
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent (display, window, False, NoEventMask, &event);
        XFlush (display);
    }
    XCloseDisplay (display);

    if (window == 0)
        std::cerr << "no window titled " << title << "\n";
    return window != 0 ? 0 : 1;
}

//==============================================================================
std::unique_ptr<juce::PropertiesFile> settingsFile (const char* path)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return std::make_unique<juce::PropertiesFile> (juce::File (path), options);
}

/** A processor holding the state kept in the settings file. */
bool loadState (juce::PropertiesFile& settings, VespraProcessor& processor)
{
    juce::MemoryBlock block;
    if (!Vespra::StateBlock::decodeBase64 (settings.getValue ("filterState"), block) || block.isEmpty())
        return false;

    processor.setStateInformation (block.getData(), (int) block.getSize());
    return true;
}

int show (const char* path, const char* id)
{
    VespraProcessor processor;
    const auto index = VespraTest::paramIndex (id);
    if (!loadState (*settingsFile (path), processor))
        return 1;

    const auto sample = processor.currentSample();
    std::cout << processor.params[(size_t) index]->load() << " "
              << (sample != nullptr ? sample->name : juce::String ("-")) << " "
              << (sample != nullptr ? sample->buffer.getNumSamples() : 0) << "\n";
    return 0;
}

int edit (const char* path, const char* id, float value, const char* sampleName)
{
    VespraProcessor processor;
    auto settings = settingsFile (path);
    const auto index = VespraTest::paramIndex (id);
    if (!loadState (*settings, processor))
        return 1;

    processor.setParameterValue (index, value);

    Vespra::SampleData::Ptr sample (new Vespra::SampleData());
    sample->name = sampleName;
    sample->buffer.setSize (1, 4410);
    for (int i = 0; i < 4410; ++i)
        sample->buffer.setSample (0, i, 0.5f * (float) std::sin (0.0627 * i));
    processor.setSample (sample);

    juce::MemoryBlock block;
    processor.getStateInformation (block);
    settings->setValue ("filterState", block.toBase64Encoding());
    return settings->save() ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::String command (argc > 1 ? argv[1] : "");
    if (command == "close" && argc == 4)
        return closeWindow (argv[2], std::atoi (argv[3]));

    juce::ScopedJuceInitialiser_GUI framework;
    if (command == "show" && argc == 4)
        return show (argv[2], argv[3]);
    if (command == "edit" && argc == 6)
        return edit (argv[2], argv[3], (float) std::atof (argv[4]), argv[5]);

    std::cerr << "usage: see the head of StandaloneStateHelper.cpp\n";
    return 2;
}
