#include "updates/SettingsFile.h"

#include "updates/SettingsText.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Closes the descriptor when it goes.
struct OpenFile
{
    explicit OpenFile (const juce::File& file)
        // Opening a FIFO for reading would wait for a writer, unless it does not wait at all.
        : descriptor (::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
    {
    }

    ~OpenFile()
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }

    const int descriptor;
};

// Up to maxBytes of the file behind the descriptor; nothing when a read fails.
std::optional<std::string> readUpTo (int descriptor, size_t maxBytes)
{
    std::string bytes (maxBytes, '\0');
    size_t size = 0;

    while (size < maxBytes)
    {
        const auto count = ::read (descriptor, bytes.data() + size, maxBytes - size);

        if (count < 0 && errno == EINTR)
            continue;

        if (count < 0)
            return std::nullopt;

        if (count == 0)
            break;

        size += (size_t) count;
    }

    bytes.resize (size);
    return bytes;
}
} // namespace

std::optional<juce::StringPairArray> readSettingsFile (const juce::File& file)
{
    const OpenFile opened (file);

    if (opened.descriptor < 0)
    {
        struct stat status {};

        // Nothing to be seen under the name, not even a link that leads nowhere: no settings yet.
        // Something there that cannot be opened is kept from being replaced.
        if (::lstat (file.getFullPathName().toRawUTF8(), &status) != 0)
            return juce::StringPairArray (false);

        return std::nullopt;
    }

    // What was opened is what is looked at and read, whatever happens to the name meanwhile.
    struct stat status {};

    if (::fstat (opened.descriptor, &status) != 0 || ! S_ISREG (status.st_mode))
        return std::nullopt;

    const auto bytes = readUpTo (opened.descriptor, (size_t) kMaxSettingsFileBytes + 1);

    if (! bytes.has_value())
        return std::nullopt;

    return readSettingsText (*bytes);
}

SettingsFile::SettingsFile (const juce::File& settingsFile, const juce::StringPairArray& values)
    : juce::PropertySet (false),
      file (settingsFile)
{
    // Straight into the set: what the file holds already needs no saving.
    getAllProperties() = values;
}

SettingsFile::~SettingsFile()
{
    saveIfNeeded();
}

bool SettingsFile::saveIfNeeded()
{
    const juce::ScopedLock saving (getLock());
    return ! needsWriting || save();
}

void SettingsFile::propertyChanged()
{
    needsWriting = true;
}

bool SettingsFile::save()
{
    const auto text = writeSettingsText (getAllProperties());

    // A file that would not be read in full is not written: the last one stays.
    if (! text.has_value() || (juce::int64) text->size() > kMaxSettingsFileBytes)
        return false;

    if (file.isDirectory() || ! file.getParentDirectory().createDirectory())
        return false;

    // As JUCE writes its files: whole, beside the old one, then put in its place.
    juce::TemporaryFile newFile (file);

    {
        juce::FileOutputStream out (newFile.getFile());

        if (! out.openedOk() || ! out.write (text->data(), text->size()))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    if (! newFile.overwriteTargetFileWithTemporary())
        return false;

    needsWriting = false;
    return true;
}
