#pragma once

// The commands that write a file, for tests that hold each to the same rules for its output.
#include "tests/tools/HarnessFixture.h"

enum class Writer { render, stateSave, screenshot, demoSignal };

constexpr Writer kWriters[] = { Writer::render, Writer::stateSave, Writer::screenshot, Writer::demoSignal };

inline const char* nameOf (Writer writer)
{
    switch (writer)
    {
        case Writer::render:     return "render";
        case Writer::stateSave:  return "state --save";
        case Writer::screenshot: return "screenshot";
        case Writer::demoSignal: return "tavelune-demo-signal";
    }
    return "";
}

// The command writing to out, as given; a render reads in.wav in the folder.
inline juce::StringArray commandWriting (Writer writer, const CaseFolder& folder, const juce::String& out)
{
    switch (writer)
    {
        case Writer::render:     return harnessCommand ({ "render", bundle(), (folder / "in.wav").getFullPathName(), out });
        case Writer::stateSave:  return harnessCommand ({ "state", bundle(), "--save", out });
        case Writer::screenshot: return harnessCommand ({ "screenshot", bundle(), out });
        case Writer::demoSignal: return { TAVELUNE_DEMO_SIGNAL_TOOL, out, "1" };
    }
    return {};
}

inline juce::StringArray commandWriting (Writer writer, const CaseFolder& folder, const juce::File& out)
{
    return commandWriting (writer, folder, out.getFullPathName());
}

// "<tool>: cannot write [state file ]OUT: reason", the line for an output that was not written.
inline juce::String cannotWriteLine (Writer writer, const juce::String& out, const juce::String& reason)
{
    return juce::String (writer == Writer::demoSignal ? "tavelune-demo-signal" : "tavelune-host")
           + ": cannot write " + (writer == Writer::stateSave ? "state file " : "") + out + ": " + reason;
}

inline juce::String cannotWriteLine (Writer writer, const juce::File& out, const juce::String& reason)
{
    return cannotWriteLine (writer, out.getFullPathName(), reason);
}
