/*
 * Runs feed_server.py as a child process for one test, giving it a fresh temporary folder that
 * holds the body file, the ready file and the request log. The constructor waits until the script
 * writes its port into the ready file or exits. Any failure is reported through gtest rather than
 * thrown, which leaves port at 0 so getAddress returns an empty string. getRequests reads the log
 * back, the destructor kills and reaps the child and deletes the folder, and
 * makeAddressWithoutServer yields a loopback port with no listener.
 */
#include "updates/FeedServer.h"

#include "support/FileBytes.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

// Passed to posix_spawnp so the script inherits this program's environment, HOME and
// TAVELUNE_TEST_CERTS included.
extern char** environ;

namespace
{
// Bounds both the wait for the script to start and waitForRequests.
constexpr auto kStartTimeout = std::chrono::seconds (10);

std::string getCertificateFolder()
{
    const char* folder = std::getenv ("TAVELUNE_TEST_CERTS");
    // Unset gives an empty string, which makes an HTTPS server fail to start.
    return folder != nullptr ? folder : "";
}

bool hasEnded (pid_t process)
{
    int status = 0;
    // WNOHANG makes waitpid return 0 while the child still runs and its pid once it has ended (or
    // -1 on error), so any nonzero result counts as ended.
    return ::waitpid (process, &status, WNOHANG) != 0;
}
} // namespace

FeedServer::FeedServer (const Answer& answer)
    : scheme (answer.plain ? "http" : "https")
{
    const auto certificates = getCertificateFolder();

    if (! answer.plain && certificates.empty())
    {
        ADD_FAILURE() << "No test certificates: run this program through ctest, which starts it "
                         "with tests/updates/with-test-trust.sh";
        return;
    }

    // Inside the test program's own temporary home, so that nothing of it outlives the program.
    std::string folderTemplate = std::string (std::getenv ("HOME")) + "/feed-server-XXXXXX";

    // mkdtemp rewrites the XXXXXX in place, so folderTemplate becomes the path of the folder it
    // made.
    if (::mkdtemp (folderTemplate.data()) == nullptr)
    {
        ADD_FAILURE() << "Could not make a folder for the feed server";
        return;
    }

    folder = folderTemplate;
    const auto bodyFile = folder + "/body", readyFile = folder + "/ready";
    writeFileBytes (bodyFile, answer.body);

    std::vector<std::string> arguments { "python3", TAVELUNE_SOURCE_DIR "/tests/updates/feed_server.py",
                                         "--ready-file", readyFile,
                                         "--log", folder + "/requests",
                                         "--status", std::to_string (answer.status),
                                         "--body-file", bodyFile,
                                         "--redirects", std::to_string (answer.redirects),
                                         "--port", std::to_string (answer.port),
                                         "--delay-ms", std::to_string (answer.delayMs) };

    if (answer.plain)
    {
        arguments.push_back ("--plain");
    }
    else
    {
        // Chooses server.pem and server.key, or untrusted.pem and untrusted.key, from the
        // certificate folder.
        const std::string name = answer.certificate == Certificate::trusted ? "server" : "untrusted";
        arguments.insert (arguments.end(), { "--cert", certificates + "/" + name + ".pem",
                                             "--key", certificates + "/" + name + ".key" });
    }

    if (! answer.stall.empty())
        arguments.insert (arguments.end(), { "--stall", answer.stall });

    if (! answer.redirectBase.empty())
        arguments.insert (arguments.end(), { "--redirect-base", answer.redirectBase });

    // These pointers point into the strings held by arguments, so arguments must not change until
    // the spawn is done.
    std::vector<char*> argv;

    for (auto& argument : arguments)
        argv.push_back (argument.data());

    // posix_spawnp needs argv to end with a null pointer.
    argv.push_back (nullptr);

    if (::posix_spawnp (&process, "python3", nullptr, nullptr, argv.data(), environ) != 0)
    {
        process = -1;
        ADD_FAILURE() << "Could not start the feed server";
        return;
    }

    const auto ready = [&] { return std::filesystem::exists (readyFile); };

    // The wait ends early if the script exits, so ready() is checked again: the wait can succeed
    // because the process ended rather than because the file appeared.
    if (! waitUntil ([&] { return ready() || hasEnded (process); }, kStartTimeout) || ! ready())
    {
        ADD_FAILURE() << "The feed server did not come up";
        return;
    }

    // The ready file holds the port the script actually bound, which is the only way to learn it
    // when answer.port is 0.
    port = std::stoi (readFileBytes (readyFile));
}

FeedServer::~FeedServer()
{
    // process stays -1 when the spawn failed or never ran.
    if (process > 0)
    {
        ::kill (process, SIGKILL);
        ::waitpid (process, nullptr, 0);
    }

    if (! folder.empty())
        std::filesystem::remove_all (folder);
}

std::string FeedServer::getAddress() const
{
    // An empty string when port is still 0, that is, after any failure in the constructor.
    return port > 0 ? scheme + "://127.0.0.1:" + std::to_string (port) : std::string();
}

std::vector<std::string> FeedServer::getRequests() const
{
    std::vector<std::string> lines;
    std::ifstream log (folder + "/requests");

    // Blank lines are skipped, so a trailing newline does not count as a request.
    for (std::string line; std::getline (log, line);)
        if (! line.empty())
            lines.push_back (line);

    return lines;
}

bool FeedServer::waitForRequests (size_t count) const
{
    // Polls the log file; a count of 0 succeeds at once.
    return waitUntil ([&] { return getRequests().size() >= count; }, kStartTimeout);
}

std::string makeAddressWithoutServer()
{
    // Take a free port from the system, then close it again.
    const auto listener = ::socket (AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    // getsockname uses length as both input and output.
    socklen_t length = sizeof (address);

    ::bind (listener, reinterpret_cast<sockaddr*> (&address), sizeof (address));
    ::getsockname (listener, reinterpret_cast<sockaddr*> (&address), &length);
    ::close (listener);
    return "https://127.0.0.1:" + std::to_string (ntohs (address.sin_port));
}
