#include "OutputFile.h"

#include "HostCommands.h"
#include "StopSignals.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr mode_t kNewFileMode = 0666; // less the process's umask, as for any file it creates

juce::String describeKind (mode_t mode)
{
    if (S_ISDIR (mode))  return "it is a folder";
    if (S_ISFIFO (mode)) return "it is a FIFO";
    if (S_ISCHR (mode) || S_ISBLK (mode)) return "it is a device";
    if (S_ISSOCK (mode)) return "it is a socket";
    return "it is not a regular file";
}

juce::String lastSystemError()
{
    return std::strerror (errno);
}

// The file a symbolic link at path finally names, with every link resolved; empty when it names
// nothing.
juce::String resolvedPath (const juce::File& path)
{
    char resolved[PATH_MAX];
    return ::realpath (path.getFullPathName().toRawUTF8(), resolved) != nullptr ? juce::String (resolved)
                                                                                 : juce::String();
}
} // namespace

OutputFile::OutputFile (const juce::File& pathToWrite, const juce::String& whatItIs, std::vector<Input> inputsOfCommand)
    : path (pathToWrite), target (pathToWrite), what (whatItIs), inputs (std::move (inputsOfCommand))
{
    // The link is resolved once: the checks, the temporary file and the rename all use the file it
    // names, so a link changed in between cannot turn the rename onto something else.
    struct stat status {};

    if (::lstat (path.getFullPathName().toRawUTF8(), &status) == 0 && S_ISLNK (status.st_mode))
    {
        const auto named = resolvedPath (path);

        if (named.isEmpty())
            throw HostError (cannotWrite ("it is a symbolic link to nothing"));

        target = juce::File (named);
    }

    checkTarget();

    auto pattern = (target.getFullPathName() + ".tmp-XXXXXX").toStdString();
    const auto descriptor = ::mkstemp (pattern.data());

    if (descriptor < 0)
        throw HostError (cannotWrite (lastSystemError()));

    // mkstemp makes the file for its owner alone; the output gets the modes any new file gets.
    const auto umaskNow = ::umask (0);
    ::umask (umaskNow);
    ::fchmod (descriptor, kNewFileMode & ~umaskNow);
    ::close (descriptor);
    temporary = juce::File (juce::String (pattern));
}

OutputFile::~OutputFile()
{
    if (! committed && temporary != juce::File())
        ::unlink (temporary.getFullPathName().toRawUTF8());
}

std::unique_ptr<juce::FileOutputStream> OutputFile::createStream() const
{
    auto stream = std::make_unique<juce::FileOutputStream> (temporary);

    if (stream->failedToOpen())
        throw HostError (cannotWrite (stream->getStatus().getErrorMessage()));

    return stream;
}

void OutputFile::commit()
{
    stopIfAsked();
    checkTarget();

    if (::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        throw HostError (cannotWrite (lastSystemError()));

    committed = true;
}

void OutputFile::writeWhole (const std::function<bool (juce::OutputStream&)>& writeTo)
{
    {
        const auto stream = createStream();

        if (! writeTo (*stream) || (stream->flush(), stream->getStatus().failed()))
            throw HostError (cannotWrite ("writing failed"));
    }

    commit();
}

juce::String OutputFile::cannotWrite (const juce::String& reason) const
{
    return "cannot write " + (what.isEmpty() ? juce::String() : what + " ") + path.getFullPathName() + ": " + reason;
}

void OutputFile::checkTarget() const
{
    struct stat targetStatus {};

    if (::lstat (target.getFullPathName().toRawUTF8(), &targetStatus) != 0)
    {
        if (errno == ENOENT)
            return; // a new file

        throw HostError (cannotWrite (lastSystemError()));
    }

    if (! S_ISREG (targetStatus.st_mode))
        throw HostError (cannotWrite (describeKind (targetStatus.st_mode)));

    for (const auto& input : inputs)
    {
        struct stat inputStatus {};

        if (::stat (input.file.getFullPathName().toRawUTF8(), &inputStatus) == 0
            && inputStatus.st_dev == targetStatus.st_dev && inputStatus.st_ino == targetStatus.st_ino)
            throw HostError (cannotWrite ("it is the same file as the " + input.role + " "
                                          + input.file.getFullPathName()));
    }
}
