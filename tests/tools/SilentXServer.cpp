#include "tests/tools/SilentXServer.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace
{
constexpr int kFirstTcpPort = 6000;
// Well above the numbers local X servers and xvfb-run take, and with room to find a free port.
constexpr int kFirstNumberTried = 150;
constexpr int kLastNumberTried = 2000;
} // namespace

SilentXServer::SilentXServer()
{
    // The loop ends once number is set; if port 6150 is taken, that socket is closed and 151, port
    // 6151, is tried.
    for (int candidate = kFirstNumberTried; candidate <= kLastNumberTried && number < 0; ++candidate)
    {
        listener = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);

        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        address.sin_port = htons ((uint16_t) (kFirstTcpPort + candidate));

        if (listener >= 0 && ::bind (listener, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0
            && ::listen (listener, 16) == 0)
            number = candidate;
        else if (listener >= 0)
            ::close (listener);
    }

    if (number < 0)
        throw std::runtime_error ("no free port for a stand-in X server");
}

SilentXServer::~SilentXServer()
{
    for (const auto connection : connections)
        ::close (connection);

    ::close (listener);
}

std::string SilentXServer::display() const
{
    return "127.0.0.1:" + std::to_string (number);
}

int SilentXServer::takeConnections (int timeoutMs)
{
    int taken = 0;
    pollfd watched { listener, POLLIN, 0 };

    // Only the first poll waits timeoutMs; later polls use zero, so they only pick up connections
    // already queued.
    while (::poll (&watched, 1, taken == 0 ? timeoutMs : 0) > 0)
    {
        const auto connection = ::accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC);

        if (connection < 0)
            break;

        connections.push_back (connection);
        ++taken;
    }

    return taken;
}
