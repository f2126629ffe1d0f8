// Runs when the module loads: creates the X atoms of window-manager state that JUCE's windows ask
// for, where nothing has created them yet.
//
// JUCE looks these atoms up once, when the plug-in's first instance starts its message thread, and
// only if they exist already. With no window manager, or one without the EWMH hints (twm), some do
// not, JUCE keeps 0 for them, and its windows then ask the X server for properties named 0, which
// raises BadAtom. A plug-in installs no X error handler, so the error goes to the host's handler,
// or to Xlib's default one, which ends the process. Creating the atoms before any instance exists
// gives JUCE real ones to keep.
#include <X11/Xlib.h>

#include <dlfcn.h>

#include <cstdlib>
#include <iterator>

namespace
{
// Every atom JUCE's window system looks up only if it exists.
const char* const kAtomNames[] = {
    "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
    "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"
};

bool internWindowManagerAtoms()
{
    // No display, no windows: nothing to do, and no X library to load.
    const char* displayName = std::getenv ("DISPLAY");

    if (displayName == nullptr || *displayName == '\0')
        return false;

    // Loaded as JUCE loads it, so that the module needs no X library where there is no display.
    void* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);

    if (x11 == nullptr)
        return false;

    const auto openDisplay = (Display* (*) (const char*)) dlsym (x11, "XOpenDisplay");
    const auto internAtoms = (Status (*) (Display*, char**, int, Bool, Atom*)) dlsym (x11, "XInternAtoms");
    const auto closeDisplay = (int (*) (Display*)) dlsym (x11, "XCloseDisplay");
    auto interned = false;

    if (openDisplay != nullptr && internAtoms != nullptr && closeDisplay != nullptr)
    {
        // A connection of its own, closed at once; closing waits for the server, so the atoms
        // exist once it returns.
        if (auto* display = openDisplay (displayName))
        {
            Atom atoms[std::size (kAtomNames)];
            interned = internAtoms (display, const_cast<char**> (kAtomNames), (int) std::size (kAtomNames), False, atoms) != 0;
            closeDisplay (display);
        }
    }

    dlclose (x11);
    return interned;
}

[[maybe_unused]] const bool windowManagerAtomsInterned = internWindowManagerAtoms();
} // namespace
