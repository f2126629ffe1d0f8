/*
 * Drives the X server's pointer through a connection of its own that the constructor opens and the
 * destructor closes. isReady reports whether that connection exists and XTEST is present; moveTo,
 * press and release use the display directly, so they expect it to hold. Each fake event is
 * followed by a sync, so the server has handled it before the call returns. The two lookups answer
 * in root-window coordinates: where a window sits, and the topmost viewable window the window
 * manager leaves alone.
 */
#include "PointerDriver.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace
{
// X numbers the left button 1.
constexpr unsigned int kLeftButton = 1;
}

PointerDriver::PointerDriver() : display (XOpenDisplay (nullptr))
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    ready = display != nullptr && XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor);
}

PointerDriver::~PointerDriver()
{
    if (display != nullptr)
        XCloseDisplay (display);
}

void PointerDriver::moveTo (juce::Point<int> screenPosition)
{
    // Screen -1 moves the pointer on the current screen; CurrentTime sends the event with no
    // delay.
    XTestFakeMotionEvent (display, -1, screenPosition.x, screenPosition.y, CurrentTime);
    send();
}

void PointerDriver::press()
{
    XTestFakeButtonEvent (display, kLeftButton, True, CurrentTime);
    send();
}

void PointerDriver::release()
{
    XTestFakeButtonEvent (display, kLeftButton, False, CurrentTime);
    send();
}

juce::Point<int> PointerDriver::findScreenPosition (juce::uint64 windowId) const
{
    int x = 0, y = 0;
    ::Window child = 0;
    // Translating the window's (0, 0) into root coordinates gives its top-left corner on the
    // screen; the child window is not needed.
    XTranslateCoordinates (display, (::Window) windowId, DefaultRootWindow (display), 0, 0, &x, &y, &child);
    return { x, y };
}

juce::Rectangle<int> PointerDriver::findPopup() const
{
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int numChildren = 0;

    // A failed query gives an empty rectangle, the same as no pop-up.
    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &numChildren) == 0)
        return {};

    juce::Rectangle<int> found;

    // Children come bottom to top.
    for (auto i = (int) numChildren; --i >= 0 && found.isEmpty();)
    {
        XWindowAttributes attributes;

        // Only windows that bypass the window manager and are currently viewable count. Their x
        // and y are relative to the root, their parent, so they are screen positions.
        if (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.override_redirect
            && attributes.map_state == IsViewable)
            found = { attributes.x, attributes.y, attributes.width, attributes.height };
    }

    if (children != nullptr)
        XFree (children);

    return found;
}

void PointerDriver::send()
{
    // Passing False waits until the server has handled every request sent so far, without
    // discarding queued events.
    XSync (display, False);
}
