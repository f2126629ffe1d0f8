#pragma once

// Running the host harness against the built bundle, each case in a folder of its own.
#include "support/CaseFolder.h"
#include "support/FileBytes.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

struct HarnessRun
{
    int exitCode;
    juce::String output; // standard output and error together
};

HarnessRun runHarness (const juce::StringArray& args);

inline juce::String bundle() { return TAVELUNE_BUNDLE_DIR; }

// The lines the harness begins with "tavelune-host: ", its errors.
juce::StringArray errorLinesOf (const juce::String& output);

// A harness started in the background, for a test that signals it part way; stdout and stderr
// come through one pipe.
class StartedHarness
{
public:
    explicit StartedHarness (const juce::StringArray& args);
    ~StartedHarness();

    // Reads what the harness prints until text appears; false when it ends first.
    bool waitForOutput (const juce::String& text);
    void sendSignal (int signalNumber) const;

    // Reads the rest and waits for the end. exitCode is -1 unless the harness exited by itself.
    HarnessRun finish();

private:
    int processId = -1, pipeFromHarness = -1;
    juce::String output;

    bool readSome();
};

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
