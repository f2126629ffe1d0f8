#pragma once

// Running the host harness and the demo signal tool as a user runs them, against the built bundle,
// each case in a folder of its own.
#include "support/CaseFolder.h"
#include "support/FileBytes.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

struct HarnessRun
{
    int exitCode; // -1 when the program did not exit by itself
    juce::String output; // standard output and error together
};

// How a program is started, besides its command line.
struct Launch
{
    // Variables set to a value, or removed where there is none.
    std::map<std::string, std::optional<std::string>> environment;

    // A limit on the size of every file it writes, with SIGXFSZ ignored: a write past it fails
    // with EFBIG ("File too large"), as one on a full disk fails with ENOSPC.
    std::optional<long> fileSizeLimit;

    // A file its standard output goes to, in place of the pipe it shares with standard error.
    juce::String standardOutput;
};

constexpr int kHarnessTimeoutMs = 120000;

// A program started in the background, with the stop signals at their defaults, as a shell's
// foreground job has them whatever this process does with them.
class StartedProgram
{
public:
    explicit StartedProgram (const juce::StringArray& command, const Launch& launch = {});
    ~StartedProgram(); // kills a program still running

    // Reads what it prints until text appears; false when it ends first or timeoutMs passes.
    bool waitForOutput (const juce::String& text, int timeoutMs = kHarnessTimeoutMs);
    void sendSignal (int signalNumber) const;

    // Closes this end of the pipe, as a reader that has read enough does (head -c 20).
    void closeOutput();

    // Reads the rest and waits for the end, killing the program once timeoutMs has passed.
    HarnessRun finish (int timeoutMs = kHarnessTimeoutMs);

private:
    int processId = -1, pipeFromProgram = -1;
    juce::String output;

    bool readSome (int timeoutMs);
};

HarnessRun runProgram (const juce::StringArray& command, const Launch& launch = {}, int timeoutMs = kHarnessTimeoutMs);

// The host harness with these arguments.
juce::StringArray harnessCommand (const juce::StringArray& args);
HarnessRun runHarness (const juce::StringArray& args, const Launch& launch = {}, int timeoutMs = kHarnessTimeoutMs);

inline juce::String bundle() { return TAVELUNE_BUNDLE_DIR; }

// The lines a tool begins with its name ("tavelune-host: ", "tavelune-demo-signal: "), its errors.
juce::StringArray errorLinesOf (const juce::String& output);

// What stands in a folder: each entry's kind, bytes or link target, so a test can see that a
// command changed nothing on disk.
std::map<std::string, std::string> folderContents (const juce::File& folder);

// A 440 Hz sine at half scale in every channel, as 24-bit PCM unless bits says otherwise.
juce::File writeSine (const juce::File& file, int channels, double seconds, double rate = 48000.0, int bits = 24);

std::unique_ptr<juce::AudioFormatReader> readWav (const juce::File& file);

// Things that are not regular files, made in a case's folder.
bool makeFifo (const juce::File& path);
bool makeSocket (const juce::File& path);
bool makeSymbolicLink (const juce::File& link, const juce::File& target);
bool makeHardLink (const juce::File& link, const juce::File& target);
