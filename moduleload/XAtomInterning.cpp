#include "moduleload/XAtomInterning.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr uint16_t kProtocolMajorVersion = 11;
constexpr uint8_t kInternAtomOpcode = 16;
constexpr uint8_t kSetUpSucceeded = 1;
constexpr uint8_t kReply = 1;
constexpr uint8_t kError = 0;
constexpr uint8_t kGenericEvent = 35;
constexpr size_t kResponseSize = 32;
constexpr size_t kSetUpHeaderSize = 8;

// The byte order the server is asked to use: this machine's own, so numbers read as they are.
uint8_t byteOrderMark()
{
    const uint16_t probe = 1;
    uint8_t first = 0;
    std::memcpy (&first, &probe, 1);
    return first == 1 ? 'l' : 'B';
}

void append (std::vector<uint8_t>& bytes, const void* data, size_t size)
{
    const auto* begin = static_cast<const uint8_t*> (data);
    bytes.insert (bytes.end(), begin, begin + size);
}

void appendCard16 (std::vector<uint8_t>& bytes, size_t value)
{
    const auto card = (uint16_t) value;
    append (bytes, &card, sizeof (card));
}

// Text in the X protocol fills whole 4-byte units.
void appendPadded (std::vector<uint8_t>& bytes, const std::string& text)
{
    append (bytes, text.data(), text.size());
    bytes.resize (bytes.size() + (4 - text.size() % 4) % 4, 0);
}

size_t paddedSize (size_t size)
{
    return (size + 3) / 4 * 4;
}

std::vector<uint8_t> setUpRequest (const XAuthorization& authorization)
{
    std::vector<uint8_t> bytes { byteOrderMark(), 0 };
    appendCard16 (bytes, kProtocolMajorVersion);
    appendCard16 (bytes, 0);
    appendCard16 (bytes, authorization.name.size());
    appendCard16 (bytes, authorization.data.size());
    appendCard16 (bytes, 0);
    appendPadded (bytes, authorization.name);
    appendPadded (bytes, authorization.data);
    return bytes;
}

std::vector<uint8_t> internAtomRequests (const char* const* names, size_t count)
{
    std::vector<uint8_t> bytes;

    for (size_t i = 0; i < count; ++i)
    {
        const std::string name (names[i]);
        bytes.push_back (kInternAtomOpcode);
        bytes.push_back (0); // create the atom when it does not exist
        appendCard16 (bytes, 2 + paddedSize (name.size()) / 4);
        appendCard16 (bytes, name.size());
        appendCard16 (bytes, 0);
        appendPadded (bytes, name);
    }

    return bytes;
}

bool sendAll (int socket, const std::vector<uint8_t>& bytes, const LoadDeadline& deadline)
{
    for (size_t sent = 0; sent < bytes.size();)
    {
        // No SIGPIPE when the server has gone: it would end the host.
        const auto written = ::send (socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);

        if (written > 0)
            sent += (size_t) written;
        else if ((written < 0 && errno != EAGAIN && errno != EINTR) || ! waitForSocket (socket, POLLOUT, deadline))
            return false;
    }

    return true;
}

// Reads exactly size bytes; into may be null to skip them. Every read looks at the deadline, not only
// a wait: a server that never stops sending (events without end, a length of gigabytes) would
// otherwise always have data ready.
bool receive (int socket, uint8_t* into, size_t size, const LoadDeadline& deadline)
{
    uint8_t scratch[4096];

    while (size > 0)
    {
        if (deadline.hasPassed())
            return false;

        auto* buffer = into != nullptr ? into : scratch;
        const auto wanted = into != nullptr ? size : std::min (size, sizeof (scratch));
        const auto got = ::recv (socket, buffer, wanted, 0);

        if (got > 0)
        {
            size -= (size_t) got;

            if (into != nullptr)
                into += got;
        }
        else if (got == 0 || (errno != EAGAIN && errno != EINTR) || ! waitForSocket (socket, POLLIN, deadline))
        {
            return false;
        }
    }

    return true;
}

uint16_t card16At (const uint8_t* bytes)
{
    uint16_t value = 0;
    std::memcpy (&value, bytes, sizeof (value));
    return value;
}

uint32_t card32At (const uint8_t* bytes)
{
    uint32_t value = 0;
    std::memcpy (&value, bytes, sizeof (value));
    return value;
}

// The server's answer to the set-up; what it says about its screens is of no use here.
bool setUpAccepted (int socket, const LoadDeadline& deadline)
{
    uint8_t header[kSetUpHeaderSize];

    return receive (socket, header, sizeof (header), deadline) && header[0] == kSetUpSucceeded
        && receive (socket, nullptr, card16At (header + 6) * 4u, deadline);
}
} // namespace

bool internXAtoms (int connectedSocket, const XAuthorization& authorization, const char* const* names,
                   size_t count, const LoadDeadline& deadline)
{
    if (! sendAll (connectedSocket, setUpRequest (authorization), deadline) || ! setUpAccepted (connectedSocket, deadline)
        || ! sendAll (connectedSocket, internAtomRequests (names, count), deadline))
        return false;

    // Every request gets a reply or an error, in order; events may come between them, any number of
    // them: receive() ends the loop at the deadline.
    size_t replies = 0, answers = 0;

    while (answers < count)
    {
        uint8_t response[kResponseSize];

        if (! receive (connectedSocket, response, sizeof (response), deadline))
            return false;

        const auto type = response[0] & 0x7f;
        const auto isAnswer = type == kReply || type == kError;

        if ((type == kReply || type == kGenericEvent)
            && ! receive (connectedSocket, nullptr, card32At (response + 4) * (size_t) 4, deadline))
            return false;

        replies += type == kReply ? 1 : 0;
        answers += isAnswer ? 1 : 0;
    }

    return replies == count;
}
