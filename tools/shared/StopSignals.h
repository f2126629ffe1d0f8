#pragma once

#include "ToolError.h"

#include <functional>

// SIGINT (Ctrl-C), SIGTERM, SIGHUP (the terminal closed) and SIGPIPE (a closed pipe on standard
// output or error) stop a command. The tool looks at what came wherever it works for long: between
// blocks, between turns of the message loop, before an output takes its target's place. A stop
// there unwinds as an error, which removes the temporary files and leaves every output as it was.
//
// A command can also wait on a call that does not return for a signal (an X server that accepts
// the connection and never answers). So each signal also wakes a watchdog thread: when the process
// is still there half a second later, the watchdog removes the paths listed with RemovedOnStop,
// reports the stop and ends the process at once, whatever its other threads are doing. A signal
// that was ignored when the tool started (nohup, a background job) stays ignored.
struct Stopped : ToolError
{
    explicit Stopped (int signalNumber);
};

// Installs the handlers and starts the watchdog; call once, after JUCE has installed its own
// SIGINT handler, which this replaces. toolName begins the line that reports a stop.
void catchStopSignals (const char* toolName);

// Throws Stopped, with the exit code shells expect (128 + the signal's number), once a stop
// signal has come.
void stopIfAsked();

// Prints "<tool>: stopped by SIG..." on standard error, unless the watchdog already has.
void reportStop (const Stopped& stop);

// Runs act, which the watchdog must not cut in half (putting an output in its target's place),
// unless a stop signal has come, in which case it throws Stopped. A watchdog that wakes meanwhile
// waits for act to end before it removes anything.
void unlessStopped (const std::function<void()>& act);

// A file or folder a command made for itself and removes when it ends. While this object lives,
// the watchdog removes it too, should a stop end the process first.
class RemovedOnStop
{
public:
    enum class Kind { file, folder };

    RemovedOnStop (const juce::File& path, Kind kind);
    ~RemovedOnStop();

    // The path is no longer the command's to remove: it has taken an output's place.
    void release();

private:
    juce::uint64 id = 0;

    JUCE_DECLARE_NON_COPYABLE (RemovedOnStop)
};
