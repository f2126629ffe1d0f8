#pragma once

#include <juce_graphics/juce_graphics.h>

// Reads what the X server shows of a window, child windows of other clients and toolkits included
// (a plug-in's view is a window of its own inside the host's). Null when there is no X display or
// the window is not fully on screen.
juce::Image captureX11Window (juce::uint64 windowId, int width, int height);
