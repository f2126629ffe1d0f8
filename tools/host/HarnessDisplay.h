#pragma once

typedef struct _XDisplay Display;

// The harness's own JUCE connection to the X display that DISPLAY names, which its windows use;
// opened now if it is not open yet. Throws a HostError when there is no X display. The connection
// stays open, as a DAW's does: an X server that loses its last client resets itself, and forgets
// every atom created so far.
Display* requireHarnessDisplay();

// For the commands that show no window. The plug-in's JUCE opens a connection to the X display
// when its first instance starts, and waits for ever on a server that accepts it and never
// answers; these commands then give it a display name that names no server, which Xlib refuses
// at once. (Without DISPLAY, JUCE would try display :0.)
void keepPluginAwayFromXServer();
