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
// The module speaks to the server itself, with one bound on every wait and every read, rather than
// through Xlib, which waits for ever on a server that accepts the connection and never answers (a
// stalled ssh forwarding, a frozen server), and reads the authority file to its end, even one that
// has none (a FIFO, a device). Loading then goes on without the atoms. It starts no thread and no
// name look-up, and closes the connection here, so nothing of this outlives the load.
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
// The longest the load spends on the X server, from the connection to the last atom, the authority
// file's reading included. A display that answers takes a few milliseconds, one over a slow ssh
// link a few round trips.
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
    const auto interned = internXAtoms (connection, findXAuthorization (connection, display->number, deadline),
                                        kAtomNames, std::size (kAtomNames), deadline);
    ::close (connection);
    return interned;
}

[[maybe_unused]] const bool windowManagerAtomsInterned = internWindowManagerAtoms();
} // namespace
