#include "updates/SettingsFile.h"

#include "updates/FollowLinks.h"
#include "updates/MoveWithoutReplacing.h"
#include "updates/SettingsText.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// What a save keeps of the file it replaces; a new file has what JUCE gives it.
constexpr mode_t kPermissionBits = 0777;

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

SettingsFileReading readSettingsFile (const juce::File& name)
{
    const auto file = followLinks (name).value_or (name);
    const OpenFile opened (file);

    // What was opened is what is looked at and read, whatever happens to the name meanwhile.
    struct stat status {};

    if (opened.descriptor < 0 || ::fstat (opened.descriptor, &status) != 0)
    {
        const auto standing = FileIdentity::at (file);

        // Nothing under the name, nor where its link leads: no settings yet. Something there that
        // cannot be opened, a link that cannot be followed among them, is kept from being replaced.
        if (standing == FileIdentity::none())
            return { file, FileIdentity::none(), juce::StringPairArray (false) };

        return { file, standing.value_or (FileIdentity::none()), std::nullopt };
    }

    const auto identity = FileIdentity::of (status);

    if (! S_ISREG (status.st_mode))
        return { file, identity, std::nullopt };

    const auto bytes = readUpTo (opened.descriptor, (size_t) kMaxSettingsFileBytes + 1);

    if (! bytes.has_value())
        return { file, identity, std::nullopt };

    return { file, identity, readSettingsText (*bytes) };
}

SettingsFile::SettingsFile (const juce::File& settingsName, const juce::File& fileRead, const FileIdentity& identityRead,
                            const juce::StringPairArray& values)
    : juce::PropertySet (false),
      name (settingsName),
      file (fileRead),
      identity (identityRead)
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

    if (! file.getParentDirectory().createDirectory())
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

    if (! putInPlace (newFile.getFile()))
        return false;

    needsWriting = false;
    return true;
}

bool SettingsFile::putInPlace (const juce::File& newFile)
{
    // Looked at just before the rename. The rename itself cannot be made to depend on what it
    // replaces; where nothing was, it fails rather than replace what has come since.
    struct stat standing {};
    const auto written = FileIdentity::at (newFile);

    if (followLinks (name) != file || FileIdentity::at (file, standing) != identity || ! written.has_value())
        return false;

    if (identity.exists && ::chmod (newFile.getFullPathName().toRawUTF8(), standing.st_mode & kPermissionBits) != 0)
        return false;

    if (! (identity.exists ? ::rename (newFile.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) == 0
                           : moveWithoutReplacing (newFile, file)))
        return false;

    identity = *written;
    return true;
}
