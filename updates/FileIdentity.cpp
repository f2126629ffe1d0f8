/*
 * Builds FileIdentity values from lstat, which does not follow links, and compares them field by
 * field, nanoseconds of the modification time included. A name with nothing there gives none, and
 * a look that fails otherwise gives no identity at all.
 */
#include "updates/FileIdentity.h"

#include <cerrno>

FileIdentity FileIdentity::none()
{
    return {};
}

FileIdentity FileIdentity::of (const struct stat& status)
{
    return { true, status.st_dev, status.st_ino, status.st_size, status.st_mtim };
}

std::optional<FileIdentity> FileIdentity::at (const juce::File& file, struct stat& status)
{
    // Zeroed first, so a failed look leaves the caller's status zeroed rather than stale.
    status = {};

    if (::lstat (file.getFullPathName().toRawUTF8(), &status) == 0)
        return of (status);

    // Nothing under the name, or no folder for it to be in.
    if (errno == ENOENT || errno == ENOTDIR)
        return none();

    // Any other failure, a folder without permission say, is kept apart from none, so that callers
    // never take it for an absent file.
    return std::nullopt;
}

std::optional<FileIdentity> FileIdentity::at (const juce::File& file)
{
    struct stat status {};
    return at (file, status);
}

bool FileIdentity::operator== (const FileIdentity& other) const
{
    return exists == other.exists
        && device == other.device
        && inode == other.inode
        && size == other.size
        && modified.tv_sec == other.modified.tv_sec
        && modified.tv_nsec == other.modified.tv_nsec;
}
