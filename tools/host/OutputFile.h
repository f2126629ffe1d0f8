#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

// A file a command writes. It never replaces what stands at its path: a folder, FIFO, device or
// socket there is refused, and so is a path that is one of the command's inputs (compared as
// files, so another name or a link for the same file is refused too). A symbolic link is followed:
// the file it names is written and the link stays; a link naming nothing is refused. The data goes
// to a temporary file beside the real target, renamed onto it only by commit(), so an error or a
// stop leaves the target as it was and no partial file behind.
class OutputFile
{
public:
    struct Input
    {
        juce::File file;
        juce::String role; // as in "the same file as the <role> ..."
    };

    // Throws HostError, naming what the output is, when the path may not be written.
    OutputFile (const juce::File& path, const juce::String& what, std::vector<Input> inputs = {});
    ~OutputFile();

    // A stream onto the temporary file; throws when it cannot be opened.
    std::unique_ptr<juce::FileOutputStream> createStream() const;

    // Puts the temporary file in the target's place, once the checks still hold and no stop
    // signal has come; throws otherwise.
    void commit();

    // Writes the whole file through writeTo (false when it failed), then commits it.
    void writeWhole (const std::function<bool (juce::OutputStream&)>& writeTo);

    const juce::File& getPath() const { return path; }

    // "cannot write <what> PATH: reason", the form of every error about the output.
    juce::String cannotWrite (const juce::String& reason) const;

private:
    juce::File path, target, temporary;
    juce::String what;
    std::vector<Input> inputs;
    bool committed = false;

    void checkTarget() const;

    JUCE_DECLARE_NON_COPYABLE (OutputFile)
};
