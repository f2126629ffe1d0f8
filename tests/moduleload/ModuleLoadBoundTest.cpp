// Loading the built module returns within its bound, and leaves no thread and no file descriptor
// behind, whatever the X server does, whatever the authority file is, and whatever host the display
// names: every wait and read at load counts against one half second, and no name is looked up.
#include "moduleload/AuthorityFileEntry.h"
#include "moduleload/ModuleLoading.h"
#include "moduleload/ScopedEnvironment.h"
#include "support/StandInXServer.h"
#include "support/CaseFolder.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <X11/Xauth.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <optional>

using namespace moduleloadtest;

namespace
{
using Behaviour = StandInXServer::Behaviour;
using Endpoint = StandInXServer::Endpoint;

std::string displayFor (const StandInXServer& server, Endpoint endpoint)
{
    const auto number = std::to_string (server.displayNumber());
    return endpoint == Endpoint::tcp ? "127.0.0.1:" + number : ":" + number;
}

void expectInTimeWithNothingLeft (const LoadOutcome& outcome, const std::string& caseName)
{
    EXPECT_LT (outcome.seconds, kLongestLoadSeconds) << caseName;
    EXPECT_EQ (outcome.threadsLeft, 0) << caseName;
    EXPECT_EQ (outcome.descriptorsLeft, 0) << caseName;
}

// One load where the environment holds these values.
LoadOutcome measureLoadWith (const std::string& caseName, const std::string& display,
                             const std::string& authorityFile = {})
{
    ScopedEnvironment displayName ("DISPLAY", display);
    std::optional<ScopedEnvironment> authority;

    if (! authorityFile.empty())
        authority.emplace ("XAUTHORITY", authorityFile);

    return measureLoad (caseName);
}

std::string hostName()
{
    char name[HOST_NAME_MAX + 1] {};
    ::gethostname (name, sizeof (name) - 1);
    return name;
}
} // namespace

TEST (ModuleLoadBound, ReturnsInTimeWhateverTheServerDoes)
{
    // A flood over TCP leaves the socket empty for a moment now and then (TCP's flow control), which
    // a reader that looks at the deadline only when it waits takes as its way out: it is tried more
    // than once.
    struct Case { const char* name; Behaviour behaviour; Endpoint endpoint; const char* sentAfterSetUp; size_t loads; };
    const Case cases[] = {
        { "silent", Behaviour::silent, Endpoint::tcp, nullptr, 1 },
        { "half a set-up answer", Behaviour::answersHalfTheSetUp, Endpoint::tcp, nullptr, 1 },
        { "no answer to requests", Behaviour::answersOnlyTheSetUp, Endpoint::tcp, "_NET_WM_STATE_HIDDEN", 1 },
        { "closes at once", Behaviour::closes, Endpoint::tcp, nullptr, 1 },
        { "trickles", Behaviour::trickles, Endpoint::tcp, nullptr, 1 },
        { "floods on the local socket", Behaviour::floods, Endpoint::abstractSocket, "_NET_WM_STATE_HIDDEN", 1 },
        { "floods over TCP", Behaviour::floods, Endpoint::tcp, "_NET_WM_STATE_HIDDEN", 6 },
    };

    for (const auto& c : cases)
    {
        StandInXServer server (c.behaviour);

        for (size_t i = 0; i < c.loads; ++i)
            expectInTimeWithNothingLeft (measureLoadWith (c.name, displayFor (server, c.endpoint)), c.name);

        // Once the load has returned, the module holds the connection no more.
        const auto connections = server.waitForClosedConnections (c.loads);
        ASSERT_EQ (connections.size(), c.loads) << c.name;

        for (const auto& connection : connections)
        {
            EXPECT_EQ (connection.endpoint, c.endpoint) << c.name;

            if (c.behaviour != Behaviour::closes)
            {
                EXPECT_TRUE (startsWithSetUpRequest (connection.received)) << c.name;
            }

            if (c.sentAfterSetUp != nullptr)
            {
                EXPECT_NE (connection.received.find (c.sentAfterSetUp), std::string::npos) << c.name;
            }
        }
    }
}

// The server refuses every set-up, as one does a client without its cookie, and keeps what it was shown.
TEST (ModuleLoadBound, ReturnsInTimeWhateverTheAuthorityFileIs)
{
    StandInXServer server (Behaviour::refusesTheSetUp);
    const auto number = std::to_string (server.displayNumber());
    CaseFolder folder;
    const auto pathOf = [&folder] (const char* name) { return (folder / name).getFullPathName().toStdString(); };

    const auto fifo = pathOf ("fifo");
    ASSERT_EQ (::mkfifo (fifo.c_str(), 0600), 0);

    // Holds nothing but zeros, and takes no room on the disk.
    const auto huge = pathOf ("huge");
    writeFileBytes (huge, {});
    std::filesystem::resize_file (huge, std::uintmax_t (1) << 30);

    const std::string cookie = "tavelune-cookie!";
    const auto valid = pathOf ("valid");
    writeFileBytes (valid, authorityFileEntry (FamilyLocal, hostName(), number, kCookieName, cookie));

    struct Case { const char* name; std::string path; bool showsCookie; };
    const Case cases[] = {
        { "a FIFO no program writes to", fifo, false },
        { "/dev/zero", "/dev/zero", false },
        { "/dev/urandom", "/dev/urandom", false },
        { "1 GiB of zeros", huge, false },
        { "the display's cookie", valid, true },
    };

    // The cookie as the set-up carries it, after the protocol's name padded to 20 bytes.
    const auto cookieShown = std::string (kCookieName) + std::string (2, '\0') + cookie;

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        expectInTimeWithNothingLeft (measureLoadWith (c.name, ":" + number, c.path), c.name);

        const auto connections = server.waitForClosedConnections (i + 1);
        ASSERT_EQ (connections.size(), i + 1) << c.name;
        EXPECT_TRUE (startsWithSetUpRequest (connections[i].received)) << c.name;
        EXPECT_EQ (connections[i].received.find (c.showsCookie ? cookieShown : kCookieName) != std::string::npos,
                   c.showsCookie) << c.name;
    }
}

// A name look-up may wait on a name server for seconds, and goes on in a thread of the C library's
// once given up: the module makes none. A display on a host named by name goes on without the atoms.
TEST (ModuleLoadBound, LooksUpNoName)
{
    StandInXServer server (Behaviour::closes);
    const auto refusing = std::to_string (refusingDisplayNumber());

    struct Case { const char* name; std::string display; };
    const Case cases[] = {
        { "a local display where nothing listens", ":" + refusing },
        { "localhost where nothing listens", "localhost:" + refusing },
        { "a host named by name", "tavelune-test.invalid:0" },
        { "localhost", "localhost:" + std::to_string (server.displayNumber()) },
    };

    for (const auto& c : cases)
        expectInTimeWithNothingLeft (measureLoadWith (c.name, c.display), c.name);

    // Only the last reached a server, without a look-up.
    const auto connections = server.waitForClosedConnections (1);
    ASSERT_EQ (connections.size(), 1u);
    EXPECT_EQ (connections[0].endpoint, Endpoint::tcp);
}
