/*
 * readXAuthorityFile loads a bounded prefix of a regular file. findXAuthorityCookie then walks
 * those bytes entry by entry, through views into them, and returns a copy of the first matching
 * cookie entry.
 */
#include "moduleload/XAuthorityFile.h"

#include <X11/Xauth.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

namespace
{
constexpr std::string_view kCookieName = "MIT-MAGIC-COOKIE-1";

// One entry of the file: its family, then four texts, each a big-endian 16-bit length and that many
// bytes.
struct Entry
{
    unsigned short family = 0;
    std::string_view address, number, name, data;
};

bool readCard16 (std::string_view bytes, size_t& at, unsigned short& value)
{
    // at never passes bytes.size(), so comparing what is left cannot underflow.
    if (bytes.size() - at < 2)
        return false;

    // Big-endian: the bytes 0x01 0x02 give 258.
    value = (unsigned short) ((unsigned char) bytes[at] << 8 | (unsigned char) bytes[at + 1]);
    at += 2;
    return true;
}

bool readCounted (std::string_view bytes, size_t& at, std::string_view& text)
{
    unsigned short length = 0;

    // A length can be up to 65535, so every length is checked against what is left.
    if (! readCard16 (bytes, at, length) || bytes.size() - at < length)
        return false;

    text = bytes.substr (at, length);
    at += length;
    return true;
}

// The entry at `at`, which then points past it; false at the end, or where an entry is cut short,
// where libXau stops reading too.
bool readEntry (std::string_view bytes, size_t& at, Entry& entry)
{
    return readCard16 (bytes, at, entry.family) && readCounted (bytes, at, entry.address)
        && readCounted (bytes, at, entry.number) && readCounted (bytes, at, entry.name)
        && readCounted (bytes, at, entry.data);
}

bool namesServer (const Entry& entry, const XAuthorityAddress& server)
{
    // A wildcard family on either side matches any host.
    const auto sameHost = server.family == FamilyWild || entry.family == FamilyWild
                       || (entry.family == server.family && entry.address == server.address);
    // An empty display number on either side matches any display; "0" against "1" does not match.
    const auto sameDisplay = server.displayNumber.empty() || entry.number.empty()
                          || entry.number == server.displayNumber;
    return sameHost && sameDisplay;
}
} // namespace

std::string readXAuthorityFile (const std::string& path, const LoadDeadline& deadline)
{
    // Opened without blocking, so a FIFO with no writer cannot hold the load.
    const int fd = ::open (path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (fd < 0)
        return {};

    std::string bytes;
    struct stat status {};

    // Anything but a regular file, or a failed fstat, returns empty bytes.
    if (::fstat (fd, &status) == 0 && S_ISREG (status.st_mode))
    {
        // The size comes from fstat and is capped at the limit. A file that shrinks meanwhile ends
        // where read returns 0.
        bytes.resize (std::min ((size_t) status.st_size, kLongestXAuthorityFile));
        size_t got = 0;

        while (got < bytes.size() && ! deadline.hasPassed())
        {
            const auto chunk = ::read (fd, bytes.data() + got, bytes.size() - got);

            if (chunk > 0)
                got += (size_t) chunk;
            else if (chunk == 0 || errno != EINTR)
                break;
        }

        // Only the bytes actually read are kept. A shorter prefix ends in a cut-short entry, where
        // readEntry stops.
        bytes.resize (got);
    }

    ::close (fd);
    return bytes;
}

XAuthorization findXAuthorityCookie (const std::string& fileBytes, const XAuthorityAddress& server,
                                     const LoadDeadline& deadline)
{
    Entry entry;

    // The deadline is checked before each entry, because one near-empty entry takes only 10 bytes
    // and a full file holds many.
    for (size_t at = 0; ! deadline.hasPassed() && readEntry (fileBytes, at, entry);)
        if (entry.name == kCookieName && namesServer (entry, server))
            return { std::string (entry.name), std::string (entry.data) };

    // Default-constructed when nothing matches or the deadline passes.
    return {};
}
