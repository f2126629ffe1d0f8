#include "updates/FollowLinks.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// As many as the system itself follows in one look-up.
constexpr int kMaxLinkLevels = 40;

bool isLink (const std::string& name)
{
    struct stat status {};
    return ::lstat (name.c_str(), &status) == 0 && S_ISLNK (status.st_mode);
}

std::optional<std::string> readLink (const std::string& name)
{
    char text[PATH_MAX];
    const auto length = ::readlink (name.c_str(), text, sizeof (text));

    if (length < 0 || (size_t) length == sizeof (text))
        return std::nullopt;

    return std::string (text, (size_t) length);
}

juce::File fileOf (const std::string& path)
{
    return juce::File (juce::String::fromUTF8 (path.data(), (int) path.size()));
}

std::optional<std::string> resolve (const std::string& name)
{
    char resolved[PATH_MAX];
    return ::realpath (name.c_str(), resolved) != nullptr ? std::optional<std::string> (resolved) : std::nullopt;
}
} // namespace

std::optional<juce::File> followLinks (const juce::File& name)
{
    auto path = name.getFullPathName().toStdString();

    if (! isLink (path))
        return name;

    // A link that ends at a file: the system follows it, every level.
    if (const auto resolved = resolve (path))
        return fileOf (*resolved);

    if (errno != ENOENT)
        return std::nullopt;

    // A link that ends at a name with nothing there (yet): followed here, level by level, each
    // relative link from its own folder.
    for (int level = 0; isLink (path); ++level)
    {
        const auto text = readLink (path);

        if (level == kMaxLinkLevels || ! text.has_value() || text->empty())
            return std::nullopt;

        path = text->front() == '/' ? *text : std::filesystem::path (path).parent_path().string() + "/" + *text;
    }

    const std::filesystem::path named (path);
    const auto fileName = named.filename().string();
    const auto folder = resolve (named.parent_path().string());

    if (! folder.has_value() || fileName.empty() || fileName == "." || fileName == "..")
        return std::nullopt;

    return fileOf (*folder + "/" + fileName);
}
