#include "moduleload/XServerSocket.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>

namespace
{
constexpr int kFirstTcpPort = 6000;
const char* const kLocalSocketFolder = "/tmp/.X11-unix/X";
const char* const kLoopbackAddresses[] = { "127.0.0.1", "::1" };

// A socket connected to the address by the deadline, or -1.
int connectBy (int family, const sockaddr* address, socklen_t length, const LoadDeadline& deadline)
{
    const int fd = ::socket (family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);

    if (fd < 0)
        return -1;

    auto error = ::connect (fd, address, length) == 0 ? 0 : errno;

    if (error == EINPROGRESS)
    {
        socklen_t size = sizeof (error);

        if (! waitForSocket (fd, POLLOUT, deadline) || ::getsockopt (fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
            error = ETIMEDOUT;
    }

    if (error == 0)
        return fd;

    ::close (fd);
    errno = error;
    return -1;
}

// A socket connected to the numeric address (none is looked up) on the port, or -1.
int connectNumeric (const char* host, const std::string& port, int family, const LoadDeadline& deadline)
{
    addrinfo hints {};
    hints.ai_family = family;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* addresses = nullptr;

    if (::getaddrinfo (host, port.c_str(), &hints, &addresses) != 0)
        return -1;

    int fd = -1;

    for (auto* address = addresses; address != nullptr && fd < 0; address = address->ai_next)
        fd = connectBy (address->ai_family, address->ai_addr, address->ai_addrlen, deadline);

    ::freeaddrinfo (addresses);
    return fd;
}

// A host named by name is not looked up: a look-up may wait on a name server for seconds, and one
// given up goes on in a thread of the C library's after the load. A display on another host named so
// goes on without the atoms, as one that does not answer. "localhost" needs no look-up: it is this
// machine's loopback address.
int connectTcp (std::string host, const std::string& protocol, int number, const LoadDeadline& deadline)
{
    int family = AF_UNSPEC;

    if (protocol == "inet")
        family = AF_INET;
    else if (protocol == "inet6")
        family = AF_INET6;
    else if (! protocol.empty() && protocol != "tcp")
        return -1;

    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr (1, host.size() - 2);

    const auto port = std::to_string (kFirstTcpPort + number);
    int fd = -1;

    if (host.empty() || ::strcasecmp (host.c_str(), "localhost") == 0)
    {
        for (const auto* loopback : kLoopbackAddresses)
            if (fd < 0)
                fd = connectNumeric (loopback, port, family, deadline);
    }
    else
    {
        fd = connectNumeric (host.c_str(), port, family, deadline);
    }

    if (fd >= 0)
    {
        const int noDelay = 1;
        ::setsockopt (fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof (noDelay));
    }

    return fd;
}

// An abstract socket has the path's name but lives outside the file system, where no stale file
// can shadow it.
int connectUnix (const std::string& path, bool abstract, const LoadDeadline& deadline)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const auto offset = abstract ? 1 : 0;

    if (path.size() + (size_t) offset >= sizeof (address.sun_path))
    {
        errno = ENAMETOOLONG;
        return -1;
    }

    std::memcpy (address.sun_path + offset, path.data(), path.size());
    const auto length = (socklen_t) (offsetof (sockaddr_un, sun_path) + (size_t) offset + path.size() + (abstract ? 0 : 1));
    return connectBy (AF_UNIX, reinterpret_cast<const sockaddr*> (&address), length, deadline);
}
} // namespace

int connectToXServer (const XDisplayName& display, const LoadDeadline& deadline)
{
    if (display.protocol != "unix" && ! display.host.empty() && display.host != "unix")
        return connectTcp (display.host, display.protocol, display.number, deadline);

    if (! display.protocol.empty() && display.protocol != "unix")
        return -1;

    const auto path = display.socketPath.empty() ? kLocalSocketFolder + std::to_string (display.number)
                                                 : display.socketPath;
    auto fd = connectUnix (path, true, deadline);

    if (fd < 0 && (errno == ENOENT || errno == ECONNREFUSED))
        fd = connectUnix (path, false, deadline);

    if (fd < 0 && display.protocol.empty() && display.host.empty())
        fd = connectTcp ({}, {}, display.number, deadline);

    return fd;
}
