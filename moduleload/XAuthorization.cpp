/*
 * Finds the authorisation entry an X client should present to the server at the other end of a
 * connected socket. The authority file's path comes from the environment, and the server's address
 * family and address come from the socket's peer. Those, with the display number as text, go to
 * findXAuthorityCookie along with the parsed file. A local socket or a loopback peer is named by
 * this machine's host name under FamilyLocal. The result is empty when there is no path or the
 * peer cannot be named.
 */
#include "moduleload/XAuthorization.h"
#include "moduleload/XAuthorityFile.h"

#include <X11/X.h>
#include <X11/Xauth.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace
{
// The family and address an authority file names the server by: this machine's host name for a
// local socket or a loopback address, the address itself otherwise.
bool findServerAddress (int connectedSocket, XAuthorityAddress& server)
{
    sockaddr_storage peer {};
    socklen_t length = sizeof (peer);

    if (::getpeername (connectedSocket, reinterpret_cast<sockaddr*> (&peer), &length) != 0)
        return false;

    if (peer.ss_family == AF_INET6)
    {
        const auto& ip6 = reinterpret_cast<const sockaddr_in6&> (peer).sin6_addr;

        if (IN6_IS_ADDR_V4MAPPED (&ip6) && ip6.s6_addr[12] != 127)
        {
            server.family = FamilyInternet;
            server.address.assign (reinterpret_cast<const char*> (ip6.s6_addr) + 12, 4);
            return true;
        }

        // ::1 and mapped loopback both reach neither branch and end up under the local host name
        // below.
        if (! IN6_IS_ADDR_V4MAPPED (&ip6) && ! IN6_IS_ADDR_LOOPBACK (&ip6))
        {
            server.family = FamilyInternet6;
            server.address.assign (reinterpret_cast<const char*> (ip6.s6_addr), sizeof (ip6.s6_addr));
            return true;
        }
    }
    else if (peer.ss_family == AF_INET)
    {
        const auto* ip4 = reinterpret_cast<const char*> (&reinterpret_cast<const sockaddr_in&> (peer).sin_addr);

        if (ip4[0] != 127)
        {
            server.family = FamilyInternet;
            server.address.assign (ip4, 4);
            return true;
        }
    }
    else if (peer.ss_family != AF_UNIX)
    {
        return false;
    }

    char hostName[HOST_NAME_MAX + 1] {};

    // Passing one byte less than the buffer keeps its last, zeroed byte as the terminator even if
    // a long name is cut short.
    if (::gethostname (hostName, sizeof (hostName) - 1) != 0)
        return false;

    server.family = FamilyLocal;
    server.address = hostName;
    return true;
}

// The file libXau reads: $XAUTHORITY, or .Xauthority in $HOME; none without either.
std::string authorityFilePath()
{
    if (const char* path = std::getenv ("XAUTHORITY"))
        return path;

    if (const char* home = std::getenv ("HOME"))
        return std::string (home) + "/.Xauthority";

    return {};
}
} // namespace

XAuthorization findXAuthorization (int connectedSocket, int displayNumber, const LoadDeadline& deadline)
{
    XAuthorityAddress server;
    server.displayNumber = std::to_string (displayNumber);
    const auto path = authorityFilePath();

    // The path is checked first, so no getpeername call is made when neither variable is set.
    if (path.empty() || ! findServerAddress (connectedSocket, server))
        return {};

    return findXAuthorityCookie (readXAuthorityFile (path, deadline), server, deadline);
}
