#pragma once

#include <juce_core/juce_core.h>

#include <stdexcept>

// A failure a tool reports as one line before it exits with a non-zero code: 2 for what the
// caller asked wrongly, 1 for what could not be done, 128 plus the signal's number for a stop.
struct ToolError : std::runtime_error
{
    explicit ToolError (const juce::String& message, int code = 1)
        : std::runtime_error (message.toStdString()), exitCode (code) {}

    int exitCode;
};
