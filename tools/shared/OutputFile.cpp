#include "OutputFile.h"

#include "FileKind.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr mode_t kNewFileMode = 0666; // less the process's umask, as for any file it creates
constexpr mode_t kPermissionBits = 0777;

// The temporary file's name is the target's with this added, and six random characters.
constexpr const char* kTemporarySuffix = ".tmp-";
constexpr int kRandomCharacters = 6;
constexpr int kNameAttempts = 100;

juce::String systemError (int errorNumber)
{
    return std::strerror (errorNumber);
}

// The file a symbolic link at path finally names, with every link resolved; empty when it names
// nothing.
juce::String resolvedPath (const juce::File& path)
{
    char resolved[PATH_MAX];
    return ::realpath (path.getFullPathName().toRawUTF8(), resolved) != nullptr ? juce::String (resolved)
                                                                                 : juce::String();
}

// The target's name, cut short where the folder would not take it with the temporary suffix added,
// and never within a character.
std::string temporaryNameStem (const juce::File& target)
{
    auto longestName = ::pathconf (target.getParentDirectory().getFullPathName().toRawUTF8(), _PC_NAME_MAX);

    if (longestName <= 0)
        longestName = NAME_MAX;

    std::string name (target.getFileName().toRawUTF8());
    const auto room = (size_t) longestName - (std::strlen (kTemporarySuffix) + kRandomCharacters);

    if (name.size() > room)
    {
        auto cut = room;

        while (cut > 0 && ((unsigned char) name[cut] & 0xc0) == 0x80) // a UTF-8 continuation byte
            --cut;

        name.resize (cut);
    }

    return name;
}

// Writes to the temporary file through a buffer of its own and keeps the first error of any write,
// seek or the close. JUCE's WAV writer looks at none of them when it writes its header last, and
// its FileOutputStream's flush reports no failed write, so the output file looks at them itself.
class TemporaryFileStream final : public juce::OutputStream
{
public:
    TemporaryFileStream (int fileDescriptor, int& firstError, bool& isOpen)
        : descriptor (fileDescriptor), error (firstError), open (isOpen)
    {
        open = true;
    }

    ~TemporaryFileStream() override
    {
        flushBuffer();

        if (::close (descriptor) != 0)
            keep (errno);

        open = false;
    }

    bool write (const void* data, size_t bytes) override
    {
        if (error != 0)
            return false;

        if (buffered + bytes > sizeof (buffer) && ! flushBuffer())
            return false;

        if (bytes > sizeof (buffer))
        {
            if (! writeOut (data, bytes))
                return false;
        }
        else
        {
            std::memcpy (buffer + buffered, data, bytes);
            buffered += bytes;
        }

        position += (juce::int64) bytes;
        return true;
    }

    void flush() override { flushBuffer(); }

    juce::int64 getPosition() override { return position; }

    // A failed seek is kept as an error like a failed write, and once either has come nothing more
    // is written; the seek is taken as done, so that the WAV writer goes on to its end without
    // asserting.
    bool setPosition (juce::int64 newPosition) override
    {
        if (flushBuffer() && ::lseek (descriptor, (off_t) newPosition, SEEK_SET) < 0)
            keep (errno);

        position = newPosition;
        return true;
    }

private:
    bool flushBuffer()
    {
        const auto written = error == 0 && writeOut (buffer, buffered);
        buffered = 0;
        return written;
    }

    bool writeOut (const void* data, size_t bytes)
    {
        auto* next = static_cast<const char*> (data);

        while (bytes > 0)
        {
            const auto written = ::write (descriptor, next, bytes);

            if (written < 0 && errno == EINTR)
                continue;

            if (written <= 0)
            {
                keep (written < 0 ? errno : EIO);
                return false;
            }

            next += written;
            bytes -= (size_t) written;
        }

        return true;
    }

    void keep (int errorNumber)
    {
        if (error == 0)
            error = errorNumber;
    }

    int descriptor;
    int& error;
    bool& open;
    char buffer[1 << 16];
    size_t buffered = 0;
    juce::int64 position = 0;
};
} // namespace

OutputFile::OutputFile (const juce::String& pathText, const juce::String& whatItIs, std::vector<Input> inputsOfCommand)
    : path (juce::File::getCurrentWorkingDirectory().getChildFile (pathText)),
      target (path),
      shownPath (path.getFullPathName()),
      what (whatItIs),
      inputs (std::move (inputsOfCommand))
{
    if (pathText.endsWithChar ('/'))
    {
        shownPath = shownPath.trimCharactersAtEnd ("/") + "/";
        throw ToolError (cannotWrite ("a name ending in a slash names a folder"));
    }

    // The link is resolved once: the checks, the temporary file and the rename all use the file it
    // names, so a link changed in between cannot turn the rename onto something else.
    struct stat status {};

    if (::lstat (path.getFullPathName().toRawUTF8(), &status) == 0 && S_ISLNK (status.st_mode))
    {
        const auto named = resolvedPath (path);

        if (named.isEmpty())
            throw ToolError (cannotWrite ("it is a symbolic link to nothing"));

        target = juce::File (named);
    }

    checkTarget();
    createTemporary();
}

OutputFile::~OutputFile()
{
    if (descriptor >= 0)
        ::close (descriptor);

    if (! committed && temporary != juce::File())
        ::unlink (temporary.getFullPathName().toRawUTF8());
}

void OutputFile::createTemporary()
{
    // Made here rather than by mkstemp, so that the process's umask gives its permission bits as
    // for any new file.
    const auto stem = juce::String::fromUTF8 (temporaryNameStem (target).c_str());
    const auto characters = juce::String ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    juce::Random random;

    for (int attempt = 0; attempt < kNameAttempts; ++attempt)
    {
        auto name = stem + kTemporarySuffix;

        for (int i = 0; i < kRandomCharacters; ++i)
            name += characters[random.nextInt (characters.length())];

        const auto candidate = target.getSiblingFile (name);
        descriptor = ::open (candidate.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);

        if (descriptor >= 0)
        {
            temporary = candidate;
            removedOnStop.emplace (temporary, RemovedOnStop::Kind::file);
            return;
        }

        if (errno != EEXIST)
            throw ToolError (cannotWrite (systemError (errno)));
    }

    throw ToolError (cannotWrite ("no free name for its temporary file"));
}

std::unique_ptr<juce::OutputStream> OutputFile::createStream()
{
    jassert (descriptor >= 0); // one stream only
    const auto taken = std::exchange (descriptor, -1);
    return std::make_unique<TemporaryFileStream> (taken, writeError, streamOpen);
}

void OutputFile::commit()
{
    jassert (! streamOpen);

    if (writeError != 0)
        throw writeFailed();

    unlessStopped ([this]
    {
        if (const auto bits = checkTarget(); bits.has_value()
            && ::chmod (temporary.getFullPathName().toRawUTF8(), *bits) != 0)
            throw ToolError (cannotWrite (systemError (errno)));

        if (::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
            throw ToolError (cannotWrite (systemError (errno)));

        committed = true;
        removedOnStop->release();
    });
}

void OutputFile::writeWhole (const std::function<bool (juce::OutputStream&)>& writeTo)
{
    {
        const auto stream = createStream();

        if (! writeTo (*stream))
            throw writeFailed();
    }

    commit();
}

ToolError OutputFile::writeFailed() const
{
    return ToolError (cannotWrite (writeError != 0 ? systemError (writeError) : juce::String ("writing failed")));
}

juce::String OutputFile::cannotWrite (const juce::String& reason) const
{
    return "cannot write " + (what.isEmpty() ? juce::String() : what + " ") + shownPath + ": " + reason;
}

std::optional<mode_t> OutputFile::checkTarget() const
{
    struct stat targetStatus {};

    if (::lstat (target.getFullPathName().toRawUTF8(), &targetStatus) != 0)
    {
        if (errno == ENOENT)
            return std::nullopt; // a new file

        throw ToolError (cannotWrite (systemError (errno)));
    }

    if (! S_ISREG (targetStatus.st_mode))
        throw ToolError (cannotWrite (describeFileKind (targetStatus.st_mode)));

    for (const auto& input : inputs)
    {
        struct stat inputStatus {};

        if (::stat (input.file.getFullPathName().toRawUTF8(), &inputStatus) == 0
            && inputStatus.st_dev == targetStatus.st_dev && inputStatus.st_ino == targetStatus.st_ino)
            throw ToolError (cannotWrite ("it is the same file as the " + input.role + " "
                                          + input.file.getFullPathName()));
    }

    return targetStatus.st_mode & kPermissionBits;
}
