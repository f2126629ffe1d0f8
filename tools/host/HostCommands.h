#pragma once

#include "shared/ToolError.h"

#include <juce_audio_processors/juce_audio_processors.h>

// A failure the harness reports as one line before it exits with a non-zero code:
// 2 for what the caller asked wrongly, 1 for what could not be done.
using HostError = ToolError;

// Arguments the harness cannot make sense of; the error line points to --help.
struct UsageError : HostError
{
    explicit UsageError (const juce::String& message) : HostError (message, 2) {}
};

// A parameter or value the plug-in does not have.
struct ParameterError : HostError
{
    explicit ParameterError (const juce::String& message) : HostError (message, 2) {}
};

// Each returns the process exit code; arguments are what follows the subcommand.
int runInfoCommand (const juce::StringArray& args);
int runRenderCommand (const juce::StringArray& args);
int runStateCommand (const juce::StringArray& args);
int runScreenshotCommand (const juce::StringArray& args);
int runWindowCommand (const juce::StringArray& args);
