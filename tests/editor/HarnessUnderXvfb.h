#pragma once

// The host harness run as a separate program, on an Xvfb display of its own.
#include <juce_core/juce_core.h>

struct HarnessRun
{
    int exitCode;
    juce::String output;
};

inline HarnessRun runProgram (const juce::StringArray& command)
{
    juce::ChildProcess process;
    if (! process.start (command))
        return { -1, "could not start " + command.joinIntoString (" ") };

    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (120000);
    return { (int) process.getExitCode(), output };
}

// xvfb-run picks a free display number (-a), so parallel runs do not collide. No window manager
// runs on that display. Without -noreset the server resets when the harness's last connection
// closes at its exit, and signals xvfb-run, which can then fail its own clean-up (exit code 5).
inline HarnessRun runHarnessUnderXvfb (const juce::StringArray& harnessArgs)
{
    juce::StringArray command { "xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -noreset", TAVELUNE_HOST_TOOL };
    command.addArray (harnessArgs);
    return runProgram (command);
}
