// Runs when the module loads: creates the X atoms of window-manager state that JUCE's windows ask
// for, where nothing has created them yet.
//
// JUCE looks these atoms up once, when the plug-in's first instance starts its message thread, and
// only if they exist already. With no window manager, or one without the EWMH hints (twm), some do
// not, JUCE keeps 0 for them, and its windows then ask the X server for properties named 0, which
// raises BadAtom. A plug-in installs no X error handler, so the error goes to the host's handler,
// or to Xlib's default one, which ends the process. Creating the atoms before any instance exists
// gives JUCE real ones to keep.
//
// The module speaks to the server itself, with a bound on every wait, rather than through Xlib,
// which waits for ever on a server that accepts the connection and never answers (a stalled ssh
// forwarding, a frozen server). Loading then goes on without the atoms, and since no thread is left
// behind and the connection is closed here, nothing of this outlives the load.
#include "moduleload/LoadDeadline.h"
#include "moduleload/XAtomInterning.h"
#include "moduleload/XAuthorization.h"
#include "moduleload/XDisplayName.h"
#include "moduleload/XServerSocket.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iterator>

namespace
{
// The longest the load waits for the X server, from the name look-up to the last atom. A display
// that answers takes a few milliseconds, one over a slow ssh link a few round trips.
constexpr std::chrono::milliseconds kLongestWaitForXServer { 500 };

// Every atom JUCE's window system looks up only if it exists.
const char* const kAtomNames[] = {
    "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
    "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"
};

bool internWindowManagerAtoms()
{
    // No display, no windows: nothing to do.
    const auto display = parseXDisplayName (std::getenv ("DISPLAY"));

    if (! display.has_value())
        return false;

    const LoadDeadline deadline (kLongestWaitForXServer);
    const auto connection = connectToXServer (*display, deadline);

    if (connection < 0)
        return false;

    // The server has answered every request once this returns true, so the atoms exist.
    const auto interned = internXAtoms (connection, findXAuthorization (connection, display->number), kAtomNames,
                                        std::size (kAtomNames), deadline);
    ::close (connection);
    return interned;
}

[[maybe_unused]] const bool windowManagerAtomsInterned = internWindowManagerAtoms();
} // namespace
