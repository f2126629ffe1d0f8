#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <sys/stat.h>

// Which file stands under a name, told by its device, inode, size and modification time: another
// file put there has another inode, and this one written again in place has another size or time.
// Nothing there at all is an identity too, so that a file that was not there is told from one
// that has come since.
struct FileIdentity
{
    static FileIdentity none();
    static FileIdentity of (const struct stat& status);

    // What stands under the name itself, a symbolic link not followed, with its status (left
    // zeroed when nothing is there). Nothing when it cannot be looked at.
    static std::optional<FileIdentity> at (const juce::File& file, struct stat& status);
    static std::optional<FileIdentity> at (const juce::File& file);

    bool operator== (const FileIdentity& other) const;
    bool operator!= (const FileIdentity& other) const { return ! (*this == other); }

    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified {};
};
