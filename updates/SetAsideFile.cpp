#include "updates/SetAsideFile.h"

#include "updates/MoveWithoutReplacing.h"

#include <cerrno>

namespace
{
constexpr int kMaxSetAsideNames = 1000;
} // namespace

bool setAside (const juce::File& file, const FileIdentity& fileRead)
{
    for (int n = 1; n <= kMaxSetAsideNames; ++n)
    {
        const auto setAsideFile = file.getSiblingFile (file.getFileName() + ".set-aside-" + juce::String (n));

        if (moveWithoutReplacing (file, setAsideFile))
        {
            // Looked at once moved, since no rename depends on what it moves: another file that
            // took the name meanwhile goes back. Should the name be taken once more by then, that
            // file stays under the new name, kept all the same.
            if (FileIdentity::at (setAsideFile) == fileRead)
                return true;

            moveWithoutReplacing (setAsideFile, file);
            return false;
        }

        if (errno != EEXIST)
            break;
    }

    // Nothing at all under the name, not even a link that names nothing.
    return FileIdentity::at (file) == FileIdentity::none();
}
