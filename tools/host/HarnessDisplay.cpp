#include "HarnessDisplay.h"

#include "HostCommands.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

// JUCE keeps its connection in a class of its own Linux code; its header is the one way to reach it.
#include <juce_gui_basics/native/juce_XWindowSystem_linux.h>

#include <cstdlib>

Display* requireHarnessDisplay()
{
    // Without DISPLAY, JUCE would try display :0.
    const char* displayName = std::getenv ("DISPLAY");
    auto* display = (displayName == nullptr || *displayName == '\0') ? nullptr
                                                                      : juce::XWindowSystem::getInstance()->getDisplay();

    if (display == nullptr)
        throw HostError ("no X display to open the window on (run it under xvfb-run)");

    return display;
}

void keepPluginAwayFromXServer()
{
    // A name without a colon, so without a display number, is no display at all.
    ::setenv ("DISPLAY", "none", 1);
}
