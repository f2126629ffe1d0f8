/*
 * Acts as an X server for tests that connects clients and answers them according to a chosen
 * Behaviour. The constructor picks a display number n where loopback TCP port 6000+n and the
 * abstract socket "/tmp/.X11-unix/Xn" both bind. It also listens on a socket file X0 in a new
 * temporary folder, then starts a thread running serve. serve polls a stop pipe, the three
 * listeners and each client, appending the bytes it receives. A closed connection moves under the
 * lock into closed, which waitForClosedConnections waits on. The destructor wakes serve through
 * the pipe, joins the thread, then closes everything.
 */
#include "moduleload/StandInXServer.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace
{
constexpr int kFirstTcpPort = 6000;
constexpr int kFirstNumberTried = 60;
constexpr int kLastNumberTried = 2000;
constexpr size_t kSetUpRequestHeaderSize = 12;

// The 8-byte header of a successful set-up answer, saying that length words follow.
std::string setUpAnswerHeader (uint16_t length)
{
    // Byte 0 = 1 marks success. Major version 11 and the length are copied in this machine's own
    // byte order.
    std::string header (8, '\0');
    header[0] = 1;
    const uint16_t major = 11;
    std::memcpy (&header[2], &major, 2);
    std::memcpy (&header[6], &length, 2);
    return header;
}

int listenOn (int family, const sockaddr* address, socklen_t length)
{
    const int fd = ::socket (family, SOCK_STREAM | SOCK_CLOEXEC, 0);

    // If bind or listen fails, the socket is closed and -1 returned, so callers only ever hold a
    // listening descriptor.
    if (fd >= 0 && ::bind (fd, address, length) == 0 && ::listen (fd, 16) == 0)
        return fd;

    if (fd >= 0)
        ::close (fd);

    return -1;
}

int listenOnTcp (int number)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    // Display n listens on port 6000 + n; for example, n = 60 gives port 6060.
    address.sin_port = htons ((uint16_t) (kFirstTcpPort + number));
    return listenOn (AF_INET, reinterpret_cast<const sockaddr*> (&address), sizeof (address));
}

int listenOnUnix (const std::string& path, bool abstract)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;
    std::memcpy (address.sun_path + offset, path.data(), path.size());
    // An abstract name starts with a NUL byte and its length counts only the name's bytes. A file
    // path's length also counts its terminating NUL, which the zeroed address already holds.
    const auto length = (socklen_t) (offsetof (sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    return listenOn (AF_UNIX, reinterpret_cast<const sockaddr*> (&address), length);
}

std::string localSocketName (int number)
{
    return "/tmp/.X11-unix/X" + std::to_string (number);
}

void sendText (int socket, const std::string& text)
{
    ::send (socket, text.data(), text.size(), MSG_NOSIGNAL);
}
} // namespace

StandInXServer::StandInXServer (Behaviour behaviourToUse)
    : behaviour (behaviourToUse)
{
    for (int candidate = kFirstNumberTried; candidate <= kLastNumberTried && number < 0; ++candidate)
    {
        tcpListener = listenOnTcp (candidate);
        abstractListener = tcpListener >= 0 ? listenOnUnix (localSocketName (candidate), true) : -1;

        if (abstractListener >= 0)
            number = candidate;
        else if (tcpListener >= 0)
            ::close (tcpListener);
    }

    // mkdtemp replaces the XXXXXX with a unique name and creates the folder.
    char folderTemplate[] = "/tmp/tavelune-x-server-XXXXXX";

    if (number < 0 || ::mkdtemp (folderTemplate) == nullptr)
        throw std::runtime_error ("no free display number");

    folder = folderTemplate;
    socketPath = folder + "/X0";
    fileListener = listenOnUnix (socketPath, false);

    if (fileListener < 0 || ::pipe2 (stopPipe, O_CLOEXEC) != 0)
        throw std::runtime_error ("cannot listen on " + socketPath);

    // Started last, once every descriptor serve reads is open.
    thread = std::thread ([this] { serve(); });
}

StandInXServer::~StandInXServer()
{
    const char stop = 0;
    // One byte on the pipe wakes serve's poll so it returns. After join, the clients and
    // descriptors are used by this thread alone.
    [[maybe_unused]] const auto written = ::write (stopPipe[1], &stop, 1);
    thread.join();

    for (auto& client : clients)
        ::close (client.socket);

    for (const auto fd : { tcpListener, abstractListener, fileListener, stopPipe[0], stopPipe[1] })
        ::close (fd);

    ::unlink (socketPath.c_str());
    ::rmdir (folder.c_str());
}

std::vector<StandInXServer::Connection> StandInXServer::waitForClosedConnections (size_t count)
{
    std::unique_lock<std::mutex> guard (lock);
    // Blocks until at least count connections have closed, with no time limit. Returns a copy of
    // all of them in closing order, so entry i is the (i+1)th connection to close.
    closedChanged.wait (guard, [&] { return closed.size() >= count; });
    return closed;
}

void StandInXServer::serve()
{
    for (;;)
    {
        // Rebuilt on each pass because clients change. Client i is always at index 4 + i, after
        // the stop pipe and the three listeners.
        std::vector<pollfd> watched { { stopPipe[0], POLLIN, 0 }, { tcpListener, POLLIN, 0 },
                                      { abstractListener, POLLIN, 0 }, { fileListener, POLLIN, 0 } };

        for (const auto& client : clients)
            watched.push_back ({ client.socket, POLLIN, 0 });

        if (::poll (watched.data(), watched.size(), -1) < 0)
            continue;

        // Stopping takes priority over any pending data or connections.
        if (watched[0].revents != 0)
            return;

        // Clients first: their indices still match the entries watched.
        for (size_t i = clients.size(); i-- > 0;)
        {
            if (watched[4 + i].revents != 0 && ! readFrom (clients[i]))
            {
                ::close (clients[i].socket);
                std::lock_guard<std::mutex> guard (lock);
                closed.push_back (std::move (clients[i].connection));
                clients.erase (clients.begin() + (std::ptrdiff_t) i);
                closedChanged.notify_all();
            }
        }

        const Endpoint endpoints[] = { Endpoint::tcp, Endpoint::abstractSocket, Endpoint::socketFile };

        for (size_t i = 0; i < 3; ++i)
            if (watched[1 + i].revents != 0)
                accept (watched[1 + i].fd, endpoints[i]);
    }
}

void StandInXServer::accept (int listener, Endpoint endpoint)
{
    const int fd = ::accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC);

    if (fd < 0)
        return;

    if (behaviour == Behaviour::closes)
    {
        ::close (fd);
        std::lock_guard<std::mutex> guard (lock);
        closed.push_back ({ endpoint, {} });
        closedChanged.notify_all();
        return;
    }

    clients.push_back ({ fd, { endpoint, {} } });
}

// False once the client has closed its end.
bool StandInXServer::readFrom (Client& client)
{
    char buffer[4096];
    const auto got = ::recv (client.socket, buffer, sizeof (buffer), 0);

    // 0 means the client closed its end and a negative value means an error; either ends the
    // connection.
    if (got <= 0)
        return false;

    auto& received = client.connection.received;
    // The answer is sent once, when the 12-byte header first completes. For example, chunks of 5
    // and then 10 bytes: the first leaves 5 < 12, and the second reaches 15 with hadSetUp false,
    // so it answers.
    const auto hadSetUp = received.size() >= kSetUpRequestHeaderSize;
    received.append (buffer, (size_t) got);

    if (hadSetUp || received.size() < kSetUpRequestHeaderSize)
        return true;

    // One behaviour sends 4 of the 8 header bytes, a header that promises 100 words. The other
    // sends a header saying no words follow, then nothing more.
    if (behaviour == Behaviour::answersHalfTheSetUp)
        sendText (client.socket, setUpAnswerHeader (100).substr (0, 4));
    else if (behaviour == Behaviour::answersOnlyTheSetUp)
        sendText (client.socket, setUpAnswerHeader (0));

    return true;
}

// Finds a number n where nothing listens: its TCP port and abstract socket can both be bound, and
// no file "/tmp/.X11-unix/Xn" exists. Both sockets are closed again before returning, so
// connecting to n is refused.
int refusingDisplayNumber()
{
    for (int candidate = kFirstNumberTried; candidate <= kLastNumberTried; ++candidate)
    {
        const int tcp = listenOnTcp (candidate);
        const int local = tcp >= 0 ? listenOnUnix (localSocketName (candidate), true) : -1;

        for (const auto fd : { tcp, local })
            if (fd >= 0)
                ::close (fd);

        if (local >= 0 && ::access (localSocketName (candidate).c_str(), F_OK) != 0)
            return candidate;
    }

    throw std::runtime_error ("no free display number");
}
