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

    const auto path = file.getFullPathName().toRawUTF8();
    const auto descriptor = ::open (path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const auto openError = errno;

    // A socket cannot be opened at all: then what stands there is looked at through its name.
    struct stat status {};
    const auto looked = (descriptor >= 0 ? ::fstat (descriptor, &status) : ::stat (path, &status)) == 0;
    const auto lookError = errno;

    if (descriptor >= 0 && looked && S_ISREG (status.st_mode))
        return std::make_unique<DescriptorInputStream> (descriptor, (juce::int64) status.st_size);

    if (descriptor >= 0)
        ::close (descriptor);

    if (looked && ! S_ISREG (status.st_mode))
        throw cannotRead (describeFileKind (status.st_mode));

    throw cannotRead (std::strerror (descriptor < 0 ? openError : lookError));
}
