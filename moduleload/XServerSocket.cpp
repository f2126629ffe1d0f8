#include "moduleload/XServerSocket.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

namespace
{
constexpr int kFirstTcpPort = 6000;
const char* const kLocalSocketFolder = "/tmp/.X11-unix/X";

// A look-up handed to the C library's own thread. If it is still running when the deadline passes,
// it is left to finish into this block, which is then never freed: the thread writes into it and
// runs only the C library's code, never this module's.
struct NameLookUp
{
    std::string host, service;
    addrinfo hints {};
    gaicb request {};
};

addrinfo* lookUpNumeric (const std::string& host, const std::string& service, const addrinfo& hints)
{
    auto numericHints = hints;
    numericHints.ai_flags |= AI_NUMERICHOST;
    addrinfo* addresses = nullptr;
    return ::getaddrinfo (host.c_str(), service.c_str(), &numericHints, &addresses) == 0 ? addresses : nullptr;
}

addrinfo* lookUpName (const std::string& host, const std::string& service, const addrinfo& hints,
                      const LoadDeadline& deadline)
{
    auto lookUp = std::make_unique<NameLookUp>();
    lookUp->host = host;
    lookUp->service = service;
    lookUp->hints = hints;
    lookUp->request.ar_name = lookUp->host.c_str();
    lookUp->request.ar_service = lookUp->service.c_str();
    lookUp->request.ar_request = &lookUp->hints;

    gaicb* requests[] = { &lookUp->request };

    if (::getaddrinfo_a (GAI_NOWAIT, requests, 1, nullptr) != 0)
        return nullptr;

    while (::gai_error (&lookUp->request) == EAI_INPROGRESS)
    {
        const auto left = deadline.millisecondsLeft();

        if (left == 0)
            break;

        const timespec wait { left / 1000, (left % 1000) * 1000000L };
        ::gai_suspend (requests, 1, &wait);
    }

    if (::gai_error (&lookUp->request) == EAI_INPROGRESS && ::gai_cancel (&lookUp->request) != EAI_CANCELED)
    {
        lookUp.release();
        return nullptr;
    }

    return ::gai_error (&lookUp->request) == 0 ? lookUp->request.ar_result : nullptr;
}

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

int connectTcp (std::string host, const std::string& protocol, int number, const LoadDeadline& deadline)
{
    addrinfo hints {};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;

    if (protocol == "inet")
        hints.ai_family = AF_INET;
    else if (protocol == "inet6")
        hints.ai_family = AF_INET6;
    else if (protocol.empty() || protocol == "tcp")
        hints.ai_family = AF_UNSPEC;
    else
        return -1;

    if (host.empty())
        host = "localhost";
    else if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr (1, host.size() - 2);

    const auto service = std::to_string (kFirstTcpPort + number);
    auto* addresses = lookUpNumeric (host, service, hints);

    if (addresses == nullptr)
        addresses = lookUpName (host, service, hints, deadline);

    int fd = -1;

    for (auto* address = addresses; address != nullptr && fd < 0; address = address->ai_next)
        fd = connectBy (address->ai_family, address->ai_addr, address->ai_addrlen, deadline);

    if (addresses != nullptr)
        ::freeaddrinfo (addresses);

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
