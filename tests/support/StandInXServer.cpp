#include "support/StandInXServer.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace
{
// Display n listens on TCP port 6000 + n and on an abstract socket named "/tmp/.X11-unix/X"
// followed by n; the first candidate, 60, uses port 6060.
constexpr int kFirstTcpPort = 6000;
constexpr int kFirstNumberTried = 60;
constexpr int kLastNumberTried = 2000;
// The fixed part of an X11 connection set-up request; only the byte count is checked, never the
// contents.
constexpr size_t kSetUpRequestHeaderSize = 12;
// Poll time-out while trickling, which paces the bytes sent out.
constexpr int kTrickleIntervalMs = 10;
constexpr char kSetUpFailed = 0, kSetUpSucceeded = 1;
constexpr char kPropertyNotify = 28;
constexpr size_t kEventSize = 32;

// A flood keeps the client's socket full: a send buffer as large as the system allows, refilled
// whenever it has room, and over TCP small segments, with which the client's socket was found to
// stay fuller. (TCP's flow control still leaves it empty for a moment now and then.)
constexpr int kFloodSendBufferSize = 4 << 20;
constexpr int kFloodSegmentSize = 536;

// The 8-byte header of a set-up answer, saying that length words follow.
std::string setUpAnswerHeader (char result, uint16_t length)
{
    // Byte 0 holds the result, bytes 2–3 the major version and bytes 6–7 the length in 4-byte
    // words; memcpy stores both numbers in host byte order, and every other byte stays zero.
    std::string header (8, '\0');
    header[0] = result;
    const uint16_t major = 11;
    std::memcpy (&header[2], &major, 2);
    std::memcpy (&header[6], &length, 2);
    return header;
}

// What a flooding server sends over and over: events that are neither a reply nor an error.
const std::string& eventsOfAFlood()
{
    static const std::string events = []
    {
        // 2048 events of 32 bytes each make 65536 bytes; only the first byte of each event, the
        // event code, is set.
        std::string bytes (2048 * kEventSize, '\0');

        for (size_t at = 0; at < bytes.size(); at += kEventSize)
            bytes[at] = kPropertyNotify;

        return bytes;
    }();
    return events;
}

// The byte a trickling server sends at this position: a successful set-up answer that says the
// longest answer follows, and then as much of it as anyone waits for.
char trickledByte (size_t position)
{
    // Position 0 gives the success byte, and positions from 8 onward give zeros for as long as the
    // client reads.
    static const std::string header = setUpAnswerHeader (kSetUpSucceeded, 0xffff);
    return position < header.size() ? header[position] : '\0';
}

int listenOn (int family, const sockaddr* address, socklen_t length)
{
    const int fd = ::socket (family, SOCK_STREAM | SOCK_CLOEXEC, 0);

    // If any step fails, the socket is closed and -1 is returned.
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
    address.sin_port = htons ((uint16_t) (kFirstTcpPort + number));
    return listenOn (AF_INET, reinterpret_cast<const sockaddr*> (&address), sizeof (address));
}

int listenOnUnix (const std::string& path, bool abstract)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // An abstract name starts with a NUL byte and its length counts no terminator, while a file
    // path's length counts its trailing NUL; for an 18-character name, both come to 2 + 1 + 18 =
    // 21 bytes on Linux.
    const size_t offset = abstract ? 1 : 0;
    std::memcpy (address.sun_path + offset, path.data(), path.size());
    const auto length = (socklen_t) (offsetof (sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    return listenOn (AF_UNIX, reinterpret_cast<const sockaddr*> (&address), length);
}

std::string localSocketName (int number)
{
    return "/tmp/.X11-unix/X" + std::to_string (number);
}

// MSG_NOSIGNAL turns a send to a closed peer into an error rather than SIGPIPE; the result is
// ignored.
void sendText (int socket, const std::string& text)
{
    ::send (socket, text.data(), text.size(), MSG_NOSIGNAL);
}
} // namespace

StandInXServer::StandInXServer (Behaviour behaviourToUse)
    : behaviour (behaviourToUse)
{
    // Stops at the first number where both listeners bind; when only the TCP one binds, it is
    // closed and the next number is tried.
    for (int candidate = kFirstNumberTried; candidate <= kLastNumberTried && number < 0; ++candidate)
    {
        tcpListener = listenOnTcp (candidate);
        abstractListener = tcpListener >= 0 ? listenOnUnix (localSocketName (candidate), true) : -1;

        if (abstractListener >= 0)
            number = candidate;
        else if (tcpListener >= 0)
            ::close (tcpListener);
    }

    if (behaviour == Behaviour::floods && tcpListener >= 0)
        ::setsockopt (tcpListener, IPPROTO_TCP, TCP_MAXSEG, &kFloodSegmentSize, sizeof (kFloodSegmentSize));

    char folderTemplate[] = "/tmp/tavelune-x-server-XXXXXX";

    if (number < 0 || ::mkdtemp (folderTemplate) == nullptr)
        throw std::runtime_error ("no free display number");

    folder = folderTemplate;
    // The socket file's name does not depend on the display number.
    socketPath = folder + "/X0";
    fileListener = listenOnUnix (socketPath, false);

    if (fileListener < 0 || ::pipe2 (stopPipe, O_CLOEXEC) != 0)
        throw std::runtime_error ("cannot listen on " + socketPath);

    // The thread starts last, once every descriptor it polls exists.
    thread = std::thread ([this] { serve(); });
}

StandInXServer::~StandInXServer()
{
    // One byte on the stop pipe wakes serve(), which returns; the join comes before clients are
    // closed because only that thread uses them.
    const char stop = 0;
    [[maybe_unused]] const auto written = ::write (stopPipe[1], &stop, 1);
    thread.join();

    for (auto& client : clients)
        ::close (client.socket);

    for (const auto fd : { tcpListener, abstractListener, fileListener, stopPipe[0], stopPipe[1] })
        ::close (fd);

    ::unlink (socketPath.c_str());
    ::rmdir (folder.c_str());
}

// Has no time-out, and returns a copy of every closed connection so far, which may be more than
// the count asked for.
std::vector<StandInXServer::Connection> StandInXServer::waitForClosedConnections (size_t count)
{
    std::unique_lock<std::mutex> guard (lock);
    connectionsChanged.wait (guard, [&] { return closed.size() >= count; });
    return closed;
}

// Returns the number of connections made once the count is reached or the time is up, so the
// result can be lower than the count.
size_t StandInXServer::waitForConnections (size_t count, std::chrono::milliseconds longest)
{
    std::unique_lock<std::mutex> guard (lock);
    connectionsChanged.wait_for (guard, longest, [&] { return made >= count; });
    return made;
}

void StandInXServer::serve()
{
    for (;;)
    {
        // The list is rebuilt on every pass: the stop pipe and the listeners come first, then
        // clients from entry 4 on, in list order. Only a flooding client past set-up is watched
        // for POLLOUT, because a writable socket would otherwise wake poll at once on every pass.
        std::vector<pollfd> watched { { stopPipe[0], POLLIN, 0 }, { tcpListener, POLLIN, 0 },
                                      { abstractListener, POLLIN, 0 }, { fileListener, POLLIN, 0 } };

        for (const auto& client : clients)
            watched.push_back ({ client.socket, (short) (floodsNow (client) ? POLLIN | POLLOUT : POLLIN), 0 });

        // With a time-out, a trickling server wakes at least every 10 ms even when no client sends
        // anything.
        if (::poll (watched.data(), watched.size(), behaviour == Behaviour::trickles ? kTrickleIntervalMs : -1) < 0)
            continue;

        if (watched[0].revents != 0)
            return;

        // Clients first: their indices still match the entries watched.
        for (size_t i = clients.size(); i-- > 0;)
        {
            // Walking from the back means erasing a client never shifts one not yet visited; only
            // the closed list needs the lock.
            if (! serveClient (clients[i], watched[4 + i].revents))
            {
                ::close (clients[i].socket);
                std::lock_guard<std::mutex> guard (lock);
                closed.push_back (std::move (clients[i].connection));
                clients.erase (clients.begin() + (std::ptrdiff_t) i);
                connectionsChanged.notify_all();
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
    // A failed accept is ignored and the server keeps polling.
    const int fd = ::accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC);

    if (fd < 0)
        return;

    {
        std::lock_guard<std::mutex> guard (lock);
        ++made;
        connectionsChanged.notify_all();
    }

    // A closing server counts the connection and then records it as closed with nothing received.
    if (behaviour == Behaviour::closes)
    {
        ::close (fd);
        std::lock_guard<std::mutex> guard (lock);
        closed.push_back ({ endpoint, {} });
        connectionsChanged.notify_all();
        return;
    }

    if (behaviour == Behaviour::floods)
        ::setsockopt (fd, SOL_SOCKET, SO_SNDBUF, &kFloodSendBufferSize, sizeof (kFloodSendBufferSize));

    clients.push_back ({ fd, { endpoint, {} } });
}

// Reads what the client sends and answers it as the behaviour says. False once the client has closed
// its end.
bool StandInXServer::serveClient (Client& client, short events)
{
    // After POLLHUP or POLLERR, recv returns 0 or an error, which ends the client here.
    if ((events & (POLLIN | POLLHUP | POLLERR)) != 0 && ! readFrom (client))
        return false;

    if (floodsNow (client) && (events & POLLOUT) != 0)
        return flood (client);

    // A trickling server sends one byte per pass once the set-up request is in; every other
    // behaviour just keeps the client open.
    return behaviour != Behaviour::trickles || ! hasSentSetUp (client) || trickle (client);
}

bool StandInXServer::hasSentSetUp (const Client& client)
{
    return client.connection.received.size() >= kSetUpRequestHeaderSize;
}

bool StandInXServer::floodsNow (const Client& client) const
{
    return behaviour == Behaviour::floods && hasSentSetUp (client);
}

// Answers the set-up once it has come. False once the client has closed its end.
bool StandInXServer::readFrom (Client& client)
{
    char buffer[4096];
    const auto got = ::recv (client.socket, buffer, sizeof (buffer), 0);

    if (got <= 0)
        return false;

    // Answers exactly once: if 8 bytes arrive and then 10, the second read brings the total to 18
    // ≥ 12 and triggers the answer, and later reads find hadSetUp already true.
    const auto hadSetUp = hasSentSetUp (client);
    client.connection.received.append (buffer, (size_t) got);

    if (hadSetUp || ! hasSentSetUp (client))
        return true;

    // Sends 4 of the 8 header bytes of an answer announcing 100 words, so the client is left
    // waiting for the rest.
    if (behaviour == Behaviour::answersHalfTheSetUp)
        sendText (client.socket, setUpAnswerHeader (kSetUpSucceeded, 100).substr (0, 4));
    else if (behaviour == Behaviour::answersOnlyTheSetUp || behaviour == Behaviour::floods)
        sendText (client.socket, setUpAnswerHeader (kSetUpSucceeded, 0));
    else if (behaviour == Behaviour::refusesTheSetUp)
        sendText (client.socket, setUpAnswerHeader (kSetUpFailed, 0));

    return true;
}

// Sends events until the socket takes no more. False once the client has gone.
bool StandInXServer::flood (Client& client)
{
    const auto& events = eventsOfAFlood();

    for (;;)
    {
        // Continues the pattern where the last send stopped; for example, after 70000 bytes the
        // offset is 70000 − 65536 = 4464.
        const auto offset = client.sent % events.size();
        const auto sent = ::send (client.socket, events.data() + offset, events.size() - offset, MSG_DONTWAIT | MSG_NOSIGNAL);

        // EAGAIN means the socket is full and the client stays; a zero result or any other error
        // means the client is gone.
        if (sent <= 0)
            return errno == EAGAIN;

        client.sent += (size_t) sent;
    }
}

// Sends the next byte. False once the client has gone.
bool StandInXServer::trickle (Client& client)
{
    const char next = trickledByte (client.sent);
    const auto sent = ::send (client.socket, &next, 1, MSG_DONTWAIT | MSG_NOSIGNAL);

    if (sent <= 0)
        return errno == EAGAIN;

    client.sent += 1;
    return true;
}

// Finds a number whose TCP port and abstract name can both be bound right now and for which no
// socket file exists, then frees them, so a client connecting to that display finds nobody
// listening.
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
