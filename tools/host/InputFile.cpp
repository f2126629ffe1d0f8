#include "InputFile.h"

#include "HostCommands.h"
#include "shared/FileKind.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Reads a regular file through the descriptor it was checked on, so that nothing put in its place
// afterwards is read instead.
class DescriptorInputStream final : public juce::InputStream
{
public:
    DescriptorInputStream (int fileDescriptor, juce::int64 fileLength) : descriptor (fileDescriptor), length (fileLength) {}
    ~DescriptorInputStream() override { ::close (descriptor); }

    // As many bytes as asked for, fewer only at the file's end or on an error.
    int read (void* destination, int bytes) override
    {
        auto* next = static_cast<char*> (destination);
        int got = 0;

        while (got < bytes)
        {
            const auto read = ::read (descriptor, next + got, (size_t) (bytes - got));

            if (read < 0 && errno == EINTR)
                continue;

            if (read <= 0)
                break;

            got += (int) read;
        }

        position += got;
        return got;
    }

    juce::int64 getTotalLength() override { return length; }
    bool isExhausted() override { return position >= length; }
    juce::int64 getPosition() override { return position; }

    bool setPosition (juce::int64 newPosition) override
    {
        if (::lseek (descriptor, (off_t) newPosition, SEEK_SET) < 0)
            return false;

        position = newPosition;
        return true;
    }

private:
    int descriptor;
    juce::int64 length, position = 0;
};
} // namespace

std::unique_ptr<juce::InputStream> openInputFile (const juce::File& file, const juce::String& what)
{
    const auto cannotRead = [&] (const juce::String& reason)
    {
        return HostError ("cannot read " + what + " " + file.getFullPathName() + ": " + reason);
    };

    const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (descriptor < 0)
    {
        // A socket cannot be opened at all; it is named as what it is, like the others.
        const auto error = errno;
        struct stat status {};
        throw cannotRead (::stat (file.getFullPathName().toRawUTF8(), &status) == 0 && ! S_ISREG (status.st_mode)
                              ? describeFileKind (status.st_mode)
                              : juce::String (std::strerror (error)));
    }

    struct stat status {};
    const auto statusRead = ::fstat (descriptor, &status) == 0;
    const auto error = errno;

    if (! statusRead || ! S_ISREG (status.st_mode))
    {
        ::close (descriptor);
        throw cannotRead (statusRead ? describeFileKind (status.st_mode) : juce::String (std::strerror (error)));
    }

    return std::make_unique<DescriptorInputStream> (descriptor, (juce::int64) status.st_size);
}
