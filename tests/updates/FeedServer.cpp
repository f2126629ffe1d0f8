#include "updates/FeedServer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
constexpr int kStartTimeoutMs = 10000;
constexpr int kPollIntervalMs = 10;

juce::File getCertificateFolder()
{
    const char* folder = std::getenv ("TAVELUNE_TEST_CERTS");
    return folder != nullptr ? juce::File (folder) : juce::File();
}

// Polls until the condition holds; false once the time-out has passed.
template <typename Condition>
bool waitUntil (Condition condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        juce::Thread::sleep (kPollIntervalMs);
    }

    return true;
}
} // namespace

FeedServer::FeedServer (const Answer& answer)
    // Inside the test program's own temporary home, so that no other process picks the same name.
    : folder (juce::File ("~").getNonexistentChildFile ("feed-server", {}, false)),
      scheme (answer.plain ? "http" : "https")
{
    const auto certificates = getCertificateFolder();

    if (! certificates.isDirectory())
    {
        ADD_FAILURE() << "No test certificates: run this program through ctest, which starts it "
                         "with tests/updates/with-test-trust.sh";
        return;
    }

    folder.createDirectory();
    const auto name = answer.certificate == Certificate::trusted ? "server" : "untrusted";
    const auto bodyFile = folder.getChildFile ("body");
    bodyFile.replaceWithText (answer.body, false, false, nullptr);

    juce::StringArray arguments { "python3", TAVELUNE_SOURCE_DIR "/tests/updates/feed_server.py",
                                  "--cert", certificates.getChildFile (name + juce::String (".pem")).getFullPathName(),
                                  "--key", certificates.getChildFile (name + juce::String (".key")).getFullPathName(),
                                  "--ready-file", folder.getChildFile ("ready").getFullPathName(),
                                  "--log", folder.getChildFile ("requests").getFullPathName(),
                                  "--status", juce::String (answer.status),
                                  "--body-file", bodyFile.getFullPathName(),
                                  "--redirects", juce::String (answer.redirects) };

    if (answer.stall.isNotEmpty())
        arguments.addArray ({ "--stall", answer.stall });

    if (answer.plain)
        arguments.add ("--plain");

    if (answer.redirectBase.isNotEmpty())
        arguments.addArray ({ "--redirect-base", answer.redirectBase });

    if (! process.start (arguments, 0))
    {
        ADD_FAILURE() << "Could not start the feed server";
        return;
    }

    const auto ready = folder.getChildFile ("ready");

    if (! waitUntil ([&] { return ready.existsAsFile() || ! process.isRunning(); }, kStartTimeoutMs)
        || ! ready.existsAsFile())
    {
        ADD_FAILURE() << "The feed server did not come up";
        return;
    }

    port = ready.loadFileAsString().getIntValue();
}

FeedServer::~FeedServer()
{
    if (process.isRunning())
    {
        process.kill();
        process.waitForProcessToFinish (kStartTimeoutMs);
    }

    folder.deleteRecursively();
}

juce::String FeedServer::getAddress() const
{
    return port > 0 ? scheme + "://127.0.0.1:" + juce::String (port) : juce::String();
}

juce::StringArray FeedServer::getRequests() const
{
    juce::StringArray lines;
    folder.getChildFile ("requests").readLines (lines);
    lines.removeEmptyStrings();
    return lines;
}

bool FeedServer::waitForRequests (int count) const
{
    return waitUntil ([&] { return getRequests().size() >= count; }, kStartTimeoutMs);
}

juce::String makeAddressWithoutServer()
{
    // Take a free port from the system, then close it again.
    juce::StreamingSocket socket;
    socket.createListener (0, "127.0.0.1");
    const auto port = socket.getBoundPort();
    socket.close();
    return "https://127.0.0.1:" + juce::String (port);
}
