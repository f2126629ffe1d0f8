// Closing the editor while the network holds the fetch, wherever it holds it: the close returns
// within 3000 ms, nothing is stored and nothing handed over, and the checker's thread is not
// killed (the close waits for it, so it has ended once the close returns).
#include "updates/UpdateCheckerFixture.h"

#include "support/StalledLookUp.h"

#include <iostream>

namespace
{
constexpr int kTimeToStartConnectingMs = 500;
constexpr auto kLookUpTimeout = std::chrono::milliseconds (kFetchTimeoutMs);

void report (const char* what, double closingMs)
{
    std::cout << "    closing (" << what << "): " << juce::String (closingMs, 1) << " ms" << std::endl;
}
} // namespace

TEST_F (UpdateCheckerTest, ClosingWhileTheServerHoldsTheFetch)
{
    enum class CloseWhen { atOnce, aMomentLater, onceTheServerHasIt };

    struct Case { const char* name; const char* stall; CloseWhen closeWhen; };
    const Case cases[] = {
        { "closed at once",                   "handshake", CloseWhen::atOnce },
        { "connection never completes",       "connect",   CloseWhen::aMomentLater },
        { "server never starts TLS",          "handshake", CloseWhen::onceTheServerHasIt },
        { "server never answers the request", "response",  CloseWhen::onceTheServerHasIt },
        { "body stalls half way",             "body",      CloseWhen::onceTheServerHasIt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FeedServer server ({ 200, R"({"version": "1.2.0"})" + std::string (4096, ' '), 0, c.stall });
        auto checker = makeChecker (server.getAddress());
        check (*checker);

        if (c.closeWhen == CloseWhen::aMomentLater)
        {
            juce::Thread::sleep (kTimeToStartConnectingMs);
        }
        else if (c.closeWhen == CloseWhen::onceTheServerHasIt)
        {
            ASSERT_TRUE (server.waitForRequests (1));
        }

        report (c.name, close (checker));
        EXPECT_FALSE (getUpdateSettingsFile().exists());
    }

    EXPECT_TRUE (handedOver.empty());
}

// A name server that never answers: libcurl's resolver thread stays in getaddrinfo. The close
// leaves that thread behind instead of waiting for it; it ends once its look-up returns.
TEST_F (UpdateCheckerTest, ClosingDuringANameLookUpThatNeverAnswers)
{
    const std::string hostName = "never-answers.tavelune.test";
    StalledLookUp lookUp (hostName);
    auto checker = makeChecker ("https://" + juce::String (hostName));
    check (*checker);
    ASSERT_TRUE (lookUp.waitForLookUp (kLookUpTimeout));

    report ("name look-up never answers", close (checker));

    EXPECT_FALSE (getUpdateSettingsFile().exists());
    EXPECT_TRUE (handedOver.empty());
}
