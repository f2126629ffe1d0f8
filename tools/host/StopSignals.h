#pragma once

#include "HostCommands.h"

// SIGINT (Ctrl-C) and SIGTERM ask the harness to stop. JUCE's own SIGINT handler only tells an
// application's message loop, which a render never runs, so the harness takes both signals over
// and looks at what came wherever it works for long: between blocks, before an output replaces its
// target, and between turns of the message loop. A stop unwinds as an error, which removes the
// temporary output file and leaves the target as it was.
struct Stopped : HostError
{
    explicit Stopped (int signalNumber);
};

// Installs the handlers; call once JUCE has installed its own.
void catchStopSignals();

// Throws Stopped, with the exit code shells expect (128 + the signal's number), once a stop
// signal has come.
void stopIfAsked();
