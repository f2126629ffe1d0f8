#include "moduleload/XDisplayName.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace
{
// The highest display number whose TCP port (6000 + number) exists.
constexpr unsigned long kHighestDisplayNumber = 59535;

bool isDigit (char c)
{
    return c >= '0' && c <= '9';
}

// A run of decimal digits that ends the text; false for none, or a value above the limit.
bool readNumber (const char* text, unsigned long limit, unsigned long& value)
{
    if (! isDigit (*text))
        return false;

    for (value = 0; isDigit (*text); ++text)
    {
        value = value * 10 + (unsigned long) (*text - '0');

        if (value > limit)
            return false;
    }

    return *text == '\0';
}

bool isSocket (const std::string& path, int& error)
{
    struct stat status {};

    if (::stat (path.c_str(), &status) != 0)
    {
        error = errno;
        return false;
    }

    error = 0;
    return S_ISSOCK (status.st_mode);
}

// "/path" names the socket itself; "/path.screen" too, when "/path" exists and the whole does not.
std::optional<XDisplayName> parseSocketPath (const char* name)
{
    XDisplayName display;
    display.protocol = "unix";
    display.socketPath = name;
    int error = 0;

    if (isSocket (display.socketPath, error))
        return display;

    const auto dot = display.socketPath.rfind ('.');
    unsigned long screen = 0;

    if ((error != ENOENT && error != ENOTDIR) || dot == std::string::npos
        || display.socketPath[dot + 1] == '0' || ! readNumber (display.socketPath.c_str() + dot + 1, 0x7fffffff, screen))
        return std::nullopt;

    display.socketPath.erase (dot);

    if (! isSocket (display.socketPath, error))
        return std::nullopt;

    return display;
}
} // namespace

std::optional<XDisplayName> parseXDisplayName (const char* name)
{
    if (name == nullptr || *name == '\0')
        return std::nullopt;

    if (*name == '/')
        return parseSocketPath (name);

    XDisplayName display;

    if (const char* slash = std::strrchr (name, '/'))
    {
        display.protocol.assign (name, slash);
        name = slash + 1;
    }

    const char* colon = std::strrchr (name, ':');

    // "host::number" is DECnet, which no one serves any more.
    if (colon == nullptr || (colon > name && colon[-1] == ':'))
        return std::nullopt;

    display.host.assign (name, colon);

    std::string number (colon + 1);
    const auto dot = number.find ('.');
    unsigned long value = 0, screen = 0;

    if (dot != std::string::npos)
    {
        if (! readNumber (number.c_str() + dot + 1, 0x7fffffff, screen))
            return std::nullopt;

        number.erase (dot);
    }

    if (! readNumber (number.c_str(), kHighestDisplayNumber, value))
        return std::nullopt;

    display.number = (int) value;
    return display;
}
