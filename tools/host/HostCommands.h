#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <stdexcept>

// A failure the harness reports as one line before it exits with a non-zero code.
struct HostError : std::runtime_error
{
    explicit HostError (const juce::String& message) : std::runtime_error (message.toStdString()) {}
};

// Usage errors exit with 2, everything else that fails with 1.
struct UsageError : HostError
{
    using HostError::HostError;
};

// Each returns the process exit code; arguments are what follows the subcommand.
int runInfoCommand (const juce::StringArray& args);
int runRenderCommand (const juce::StringArray& args);
int runStateCommand (const juce::StringArray& args);
