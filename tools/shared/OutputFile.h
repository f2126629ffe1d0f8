#pragma once

#include "StopSignals.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <sys/types.h>

// A file a command writes. It never replaces what stands at its path: a folder, FIFO, device or
// socket there is refused, and so is a name ending in a slash, which names a folder, and a path
// that is one of the command's inputs (compared as files, so another name or a link for the same
// file is refused too). A symbolic link is followed: the file it names is written and the link
// stays; a link naming nothing is refused.
//
// The data goes to a temporary file beside the real target, renamed onto it only by commit(), so
// an error or a stop leaves the target as it was and no partial file behind. Every write, the last
// flush and the close are checked: a full disk or a file-size limit fails the command with its
// reason. A replaced file keeps its permission bits; a new one gets those of any new file.
class OutputFile
{
public:
    struct Input
    {
        juce::File file;
        juce::String role; // as in "the same file as the <role> ..."
    };

    // pathText is the path as given, relative to the working folder; what names the output in
    // errors ("state file") or is empty. Throws ToolError, naming what the output is, when the
    // path may not be written.
    OutputFile (const juce::String& pathText, const juce::String& what, std::vector<Input> inputs = {});
    ~OutputFile();

    // The one stream onto the temporary file. It keeps the first error of a write, a seek or its
    // close for commit() to report, and must be gone before commit().
    std::unique_ptr<juce::OutputStream> createStream();

    // Puts the temporary file in the target's place, once all of it was written, the checks still
    // hold and no stop signal has come; throws otherwise.
    void commit();

    // Writes the whole file through writeTo (false when it failed), then commits it.
    void writeWhole (const std::function<bool (juce::OutputStream&)>& writeTo);

    // The error for a write that failed, with the system's reason when the stream met one.
    ToolError writeFailed() const;

    const juce::File& getPath() const { return path; }

    // "cannot write <what> PATH: reason", the form of every error about the output.
    juce::String cannotWrite (const juce::String& reason) const;

private:
    juce::File path, target, temporary;
    juce::String shownPath, what;
    std::vector<Input> inputs;
    int descriptor = -1;  // the temporary file's, until its stream takes it
    int writeError = 0;   // the first errno of a write, a seek or the close
    bool streamOpen = false;
    bool committed = false;
    std::optional<RemovedOnStop> removedOnStop;

    void createTemporary();

    // The permission bits of the file the output replaces, or nothing for a new file; throws when
    // the target may not be replaced.
    std::optional<mode_t> checkTarget() const;

    JUCE_DECLARE_NON_COPYABLE (OutputFile)
};
