#include "updates/SetAsideFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr int kMaxSetAsideNames = 1000;

// A rename that fails rather than replace a file already under the new name, even one that
// appears meanwhile (a check for a free name first would leave that moment open).
bool moveWithoutReplacing (const juce::File& from, const juce::File& to)
{
    const auto source = from.getFullPathName().toRawUTF8();
    const auto target = to.getFullPathName().toRawUTF8();

    if (::renameat2 (AT_FDCWD, source, AT_FDCWD, target, RENAME_NOREPLACE) == 0)
        return true;

    if (errno != EINVAL && errno != ENOSYS)
        return false;

    // A file system without that kind of rename: a new link never replaces a file either.
    return ::link (source, target) == 0 && ::unlink (source) == 0;
}
} // namespace

bool setAside (const juce::File& file)
{
    for (int n = 1; n <= kMaxSetAsideNames; ++n)
    {
        if (moveWithoutReplacing (file, file.getSiblingFile (file.getFileName() + ".set-aside-" + juce::String (n))))
            return true;

        if (errno != EEXIST)
            break;
    }

    return ! file.exists();
}
