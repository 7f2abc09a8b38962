// The framework's windows (a popup menu's among them) use atoms that a
// window manager makes, such as WM_STATE and the window types. On a bare
// virtual screen they don't exist when the framework first looks them up,
// and its first window then fails with an X error that ends the program.
// Making them before anything else talks to the screen stands in for the
// window manager. The connection stays open, so the server keeps the atoms.

#include <X11/Xlib.h>

#include <initializer_list>

namespace
{
struct WindowTypeAtoms
{
    WindowTypeAtoms()
    {
        display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return;
        for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
            XInternAtom (display, name, False);
        XSync (display, False);
    }

    ~WindowTypeAtoms()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    Display* display = nullptr;
};

const WindowTypeAtoms atoms;
} // namespace
