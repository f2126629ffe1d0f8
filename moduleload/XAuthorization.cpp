#include "moduleload/XAuthorization.h"

#include <X11/X.h>
#include <X11/Xauth.h>

#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace
{
const char* const kCookieName = "MIT-MAGIC-COOKIE-1";

// The family and address an authority file names the server by: this machine's host name for a
// local socket or a loopback address, the address itself otherwise.
bool findServerAddress (int connectedSocket, unsigned short& family, std::string& address)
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
            family = FamilyInternet;
            address.assign (reinterpret_cast<const char*> (ip6.s6_addr) + 12, 4);
            return true;
        }

        if (! IN6_IS_ADDR_V4MAPPED (&ip6) && ! IN6_IS_ADDR_LOOPBACK (&ip6))
        {
            family = FamilyInternet6;
            address.assign (reinterpret_cast<const char*> (ip6.s6_addr), sizeof (ip6.s6_addr));
            return true;
        }
    }
    else if (peer.ss_family == AF_INET)
    {
        const auto* ip4 = reinterpret_cast<const char*> (&reinterpret_cast<const sockaddr_in&> (peer).sin_addr);

        if (ip4[0] != 127)
        {
            family = FamilyInternet;
            address.assign (ip4, 4);
            return true;
        }
    }
    else if (peer.ss_family != AF_UNIX)
    {
        return false;
    }

    char hostName[HOST_NAME_MAX + 1] {};

    if (::gethostname (hostName, sizeof (hostName) - 1) != 0)
        return false;

    family = FamilyLocal;
    address = hostName;
    return true;
}
} // namespace

XAuthorization findXAuthorization (int connectedSocket, int displayNumber)
{
    unsigned short family = 0;
    std::string address;

    if (! findServerAddress (connectedSocket, family, address))
        return {};

    // Loaded only when there is a server to show a cookie to, so that the module needs no X
    // library where there is no display.
    void* xau = ::dlopen ("libXau.so.6", RTLD_LAZY | RTLD_LOCAL);

    if (xau == nullptr)
        return {};

    const auto getBest = (Xauth* (*) (unsigned int, unsigned int, const char*, unsigned int, const char*, int, char**, const int*))
        ::dlsym (xau, "XauGetBestAuthByAddr");
    const auto dispose = (void (*) (Xauth*)) ::dlsym (xau, "XauDisposeAuth");
    XAuthorization authorization;

    if (getBest != nullptr && dispose != nullptr)
    {
        const auto number = std::to_string (displayNumber);
        char* names[] = { const_cast<char*> (kCookieName) };
        const int nameLengths[] = { (int) std::strlen (kCookieName) };

        if (auto* entry = getBest (family, (unsigned int) address.size(), address.data(), (unsigned int) number.size(),
                                   number.data(), 1, names, nameLengths))
        {
            authorization.name.assign (entry->name, entry->name_length);
            authorization.data.assign (entry->data, entry->data_length);
            dispose (entry);
        }
    }

    ::dlclose (xau);
    return authorization;
}
