// DISPLAY read as libxcb reads it, with no server: "[protocol/][host]:number[.screen]", or the path
// of a socket, "/path[.screen]". Anything else is no display, and loading goes on without the atoms.
#include "moduleload/XDisplayName.h"
#include "support/CaseFolder.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <optional>

namespace
{
// A socket file that stays bound while the object lives.
class SocketFile
{
public:
    // The constructor binds a Unix-domain stream socket at the path, so a socket file exists
    // there. The address is value-initialised and strncpy copies at most sizeof(sun_path) - 1
    // bytes, so the path always ends in a zero. A failed bind is reported with the path, but
    // construction still completes.
    explicit SocketFile (const std::string& pathToUse)
        : path (pathToUse)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy (address.sun_path, path.c_str(), sizeof (address.sun_path) - 1);
        EXPECT_EQ (::bind (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0) << path;
    }

    // Closing the descriptor ends the binding; the socket file is not removed here.
    ~SocketFile() { ::close (fd); }

    const std::string path;

private:
    // The socket is made in the member initialisers, so it exists before the constructor body
    // binds it; SOCK_CLOEXEC keeps it out of child processes.
    const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
};

// All fields are rendered into one string, so a comparison needs only strings and a failure prints
// every field.
std::string describe (const std::optional<XDisplayName>& display)
{
    if (! display.has_value())
        return "no display";

    return "protocol '" + display->protocol + "', host '" + display->host + "', socket '" + display->socketPath
         + "', number " + std::to_string (display->number);
}

// number comes before socketPath so the path can default to empty; the braces follow
// XDisplayName's order: protocol, host, socketPath, number.
std::optional<XDisplayName> displayOf (std::string protocol, std::string host, int number, std::string socketPath = {})
{
    return XDisplayName { std::move (protocol), std::move (host), std::move (socketPath), number };
}
} // namespace

TEST (XDisplayNameParsing, ReadsEveryFormXlibTakes)
{
    CaseFolder folder;
    const SocketFile socket ((folder / "X0").getFullPathName().toStdString());
    const auto plainFile = (folder / "plain").getFullPathName().toStdString();
    // This is an existing file that is not a socket; its path is expected to give no display.
    ASSERT_TRUE ((folder / "plain").create());

    struct Case { std::string name; std::optional<XDisplayName> expected; };
    // The cases above the blank line parse; those below give none. As tested, numbers run up to
    // 59535 and 59536 is refused. A socket path may carry ".1" as a screen, which is dropped,
    // while ".0" and ".x" after it are refused.
    const Case cases[] = {
        { ":0", displayOf ("", "", 0) },
        { ":1.0", displayOf ("", "", 1) },
        { ":59535", displayOf ("", "", 59535) },
        { "unix:2", displayOf ("", "unix", 2) },
        { "unix/:3.1", displayOf ("unix", "", 3) },
        { "localhost:4.1", displayOf ("", "localhost", 4) },
        { "127.0.0.1:5", displayOf ("", "127.0.0.1", 5) },
        { "tcp/example.org:6", displayOf ("tcp", "example.org", 6) },
        { "inet6/[::1]:7", displayOf ("inet6", "[::1]", 7) },
        { "::1:8", displayOf ("", "::1", 8) },
        { socket.path, displayOf ("unix", "", 0, socket.path) },
        { socket.path + ".1", displayOf ("unix", "", 0, socket.path) },

        { "", std::nullopt },
        { "host", std::nullopt },
        { ":", std::nullopt },
        { "host:", std::nullopt },
        { ":x", std::nullopt },
        { ":-1", std::nullopt },
        { ":+1", std::nullopt },
        { ":59536", std::nullopt },
        { ":99999999999999999999999", std::nullopt },
        { ":0.", std::nullopt },
        { ":0.x", std::nullopt },
        { ":0.1.2", std::nullopt },
        { "host::0", std::nullopt }, // DECnet
        { socket.path + ".0", std::nullopt },
        { socket.path + ".x", std::nullopt },
        { plainFile, std::nullopt },
        { "/nonexistent-tavelune-folder/X0.1", std::nullopt },
    };

    for (const auto& c : cases)
        EXPECT_EQ (describe (parseXDisplayName (c.name.c_str())), describe (c.expected)) << c.name;

    // A null DISPLAY gives no display as well.
    EXPECT_FALSE (parseXDisplayName (nullptr).has_value());
}
