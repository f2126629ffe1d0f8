#pragma once

#include <juce_graphics/juce_graphics.h>

typedef struct _XDisplay Display;

// Moves the X server's real pointer and presses its left button, as a user's mouse does, through
// the XTEST extension on a connection of its own. Each step is sent to the server before it returns.
class PointerDriver
{
public:
    PointerDriver();
    ~PointerDriver();

    // Null without an X display.
    Display* getDisplay() const { return display; }
    // False without an X display or without XTEST.
    bool isReady() const { return ready; }

    void moveTo (juce::Point<int> screenPosition);
    void press();
    void release();

    // Where the X server shows the window's top left corner on the screen.
    juce::Point<int> findScreenPosition (juce::uint64 windowId) const;

    // The bounds of the topmost pop-up window on the screen (one the window manager leaves alone,
    // such as an open menu); empty when none is shown.
    juce::Rectangle<int> findPopup() const;

private:
    void send();

    Display* display = nullptr;
    bool ready = false;

    JUCE_DECLARE_NON_COPYABLE (PointerDriver)
};
