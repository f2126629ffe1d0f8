#pragma once

typedef struct _XDisplay Display;

// The harness's own JUCE connection to the X display that DISPLAY names, which its windows use;
// opened now if it is not open yet. Throws a HostError when there is no X display. The connection
// stays open, as a DAW's does: an X server that loses its last client resets itself, and forgets
// every atom created so far.
Display* requireHarnessDisplay();
