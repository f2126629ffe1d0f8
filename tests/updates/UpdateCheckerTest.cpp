// The update checker against a real HTTPS server on 127.0.0.1 (feed_server.py), with its settings
// file in the test program's temporary home folder.
#include "updates/UpdateChecker.h"

#include "support/MessageLoop.h"
#include "support/UpdateSettingsFile.h"
#include "updates/FeedServer.h"

#include <gtest/gtest.h>

#include <iostream>
#include <optional>

struct UpdateCheckerTestAccess
{
    static void useServer (UpdateChecker& checker, const juce::String& address) { checker.serverAddress = address; }
    static void useClock (UpdateChecker& checker, juce::int64 now) { checker.currentTime = [now] { return now; }; }
};

namespace
{
constexpr juce::int64 kNow = 1'760'000'000'000; // the checkers' clock, unless a test says otherwise
constexpr juce::int64 kDayMs = 86'400'000;
constexpr juce::int64 kHourMs = 3'600'000;
constexpr int kFetchTimeoutMs = 20'000;
constexpr int kStopTimeoutMs = 3000;
constexpr int kMaxFeedBytes = 64 * 1024;

const char* const kFeedRequest = "GET /updates/tavelune.json";
const juce::StringArray kRequestsAlongThreeRedirects { kFeedRequest, "GET /hop/1", "GET /hop/2", "GET /hop/3" };

juce::String getProductPage (const juce::String& address)
{
    return address + "/plugins/tavelune";
}

juce::StringPairArray makeSettings (std::optional<juce::String> lastUpdateCheck,
                                    const juce::String& version,
                                    const juce::String& url)
{
    juce::StringPairArray settings;

    if (lastUpdateCheck.has_value())
        settings.set ("lastUpdateCheck", *lastUpdateCheck);

    settings.set ("lastSeenVersion", version);
    settings.set ("lastSeenUrl", url);
    return settings;
}

// A feed of exactly the given size in bytes that names version 2.0.0.
juce::String makeFeedOfSize (int bytes)
{
    const juce::String start = R"({"version": "2.0.0", "padding": ")", end = R"("})";
    return start + juce::String::repeatedString ("x", bytes - start.length() - end.length()) + end;
}

class UpdateCheckerTest : public ::testing::Test
{
protected:
    void SetUp() override    { prepareUpdateSettings(); }
    void TearDown() override { prepareUpdateSettings(); }

    // Records every hand-over and checks where and when it comes.
    void watch (UpdateChecker& checker)
    {
        checker.onUpdateAvailable = [this] (UpdateChecker::Result result)
        {
            EXPECT_FALSE (insideCheck) << "handed over from inside checkForUpdatesIfDue";
            EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
            handedOver.push_back (result);
        };
    }

    std::unique_ptr<UpdateChecker> makeChecker (const juce::String& address, juce::int64 now = kNow)
    {
        auto checker = std::make_unique<UpdateChecker>();
        UpdateCheckerTestAccess::useServer (*checker, address);
        UpdateCheckerTestAccess::useClock (*checker, now);
        watch (*checker);
        return checker;
    }

    void check (UpdateChecker& checker)
    {
        insideCheck = true;
        checker.checkForUpdatesIfDue();
        insideCheck = false;
    }

    // One opening of the editor: the check, the fetch it may start, then what reaches the message thread.
    void checkAndSettle (UpdateChecker& checker)
    {
        check (checker);
        ASSERT_TRUE (checker.waitForThreadToExit (kFetchTimeoutMs));
        dispatchPendingMessages();
    }

    void expectHandedOver (const juce::String& version, const juce::String& url)
    {
        ASSERT_EQ (handedOver.size(), 1u);
        EXPECT_EQ (handedOver[0].version, version);
        EXPECT_EQ (handedOver[0].url, url);
    }

    std::vector<UpdateChecker::Result> handedOver;
    bool insideCheck = false;
};
} // namespace

TEST_F (UpdateCheckerTest, FetchesWhenTheLastAnswerIsADayOldOrItsTimeUnreadable)
{
    struct Case { const char* name; std::optional<juce::String> lastUpdateCheck; bool fetches; };
    const Case cases[] = {
        { "no time stored",              std::nullopt,                           true },
        { "0",                           "0",                                    true },
        { "-5",                          "-5",                                   true },
        { "abc reads 0",                 "abc",                                  true },
        { "123abc reads 123",            "123abc",                               true },
        { "exactly 24 hours old",        juce::String (kNow - kDayMs),           true },
        { "1 ms short of 24 hours",      juce::String (kNow - kDayMs + 1),       false },
        { "an hour old",                 juce::String (kNow - kHourMs),          false },
        { "a day in the future",         juce::String (kNow + kDayMs),           false },
        { "blank and plus sign before",  " +" + juce::String (kNow - kHourMs),   false },
        { "text after the digits",       juce::String (kNow - kHourMs) + "ms",   false },
    };

    FeedServer server ({ 200, R"({"version": "1.3.0", "url": "https://127.0.0.1/fetched"})" });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        handedOver.clear();
        prepareUpdateSettings (makeSettings (c.lastUpdateCheck, "1.2.0", "https://127.0.0.1/remembered"));
        const auto requestsBefore = server.getRequests().size();

        checkAndSettle (*makeChecker (server.getAddress()));

        EXPECT_EQ (server.getRequests().size() - requestsBefore, c.fetches ? 1 : 0);

        if (c.fetches)
            expectHandedOver ("1.3.0", "https://127.0.0.1/fetched");
        else
            expectHandedOver ("1.2.0", "https://127.0.0.1/remembered");
    }
}

TEST_F (UpdateCheckerTest, RememberedAnswerIsHandedOverWithoutNetwork)
{
    struct Case { const char* name; const char* version; const char* url; bool handedOver; const char* handedUrl; };
    const Case cases[] = {
        { "newer with address",   "1.2.0",   "https://127.0.0.1/dl", true,  "https://127.0.0.1/dl" },
        { "newer, empty address", "1.2.0",   "",                     true,  nullptr },
        { "blank address kept",   "1.2.0",   " ",                    true,  " " },
        { "blanks kept",          " 1.1 ",   "https://127.0.0.1/dl", true,  "https://127.0.0.1/dl" },
        { "installed version",    "1.0.0",   "https://127.0.0.1/dl", false, nullptr },
        { "no version",           "",        "https://127.0.0.1/dl", false, nullptr },
    };

    FeedServer server ({ 200, R"({"version": "9.0.0"})" });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        handedOver.clear();
        prepareUpdateSettings (makeSettings (juce::String (kNow - kHourMs), c.version, c.url));

        checkAndSettle (*makeChecker (server.getAddress()));

        if (c.handedOver)
            expectHandedOver (c.version, c.handedUrl != nullptr ? c.handedUrl : getProductPage (server.getAddress()));
        else
            EXPECT_TRUE (handedOver.empty());
    }

    EXPECT_TRUE (server.getRequests().isEmpty());
}

TEST_F (UpdateCheckerTest, ProductPageIsOnTheBuildTimeHost)
{
    // As built, with the real clock: the answer is an hour old, so nothing goes onto the network.
    prepareUpdateSettings (makeSettings (juce::String (juce::Time::currentTimeMillis() - kHourMs), "1.2.0", ""));
    UpdateChecker checker;
    watch (checker);

    checkAndSettle (checker);

    expectHandedOver ("1.2.0", "https://" TAVELUNE_WEB_HOST "/plugins/tavelune");
}

TEST_F (UpdateCheckerTest, HandOverComesLaterAndNotAfterTheCheckerIsGone)
{
    prepareUpdateSettings (makeSettings (juce::String (kNow - kHourMs), "1.2.0", ""));

    {
        auto checker = makeChecker (makeAddressWithoutServer());
        check (*checker);
        EXPECT_TRUE (handedOver.empty());
    }

    dispatchPendingMessages();
    EXPECT_TRUE (handedOver.empty());
}

TEST_F (UpdateCheckerTest, FeedAnswers)
{
    struct Case
    {
        const char* name;
        int status;
        juce::String body;
        const char* storedVersion;   // nullptr: nothing is stored
        const char* storedUrl;
        bool handedOver;             // the stored pair, an empty address as the product page
    };

    const Case cases[] = {
        { "installed version, empty url", 200, R"({"version": "1.0.0", "url": ""})",                        "1.0.0", "",    false },
        { "older version",                200, R"({"version": "0.9.9", "url": "https://127.0.0.1/dl"})",   "0.9.9", "https://127.0.0.1/dl", false },
        { "number 1.3, no url",           200, R"({"version": 1.3})",                                       "1.3",   "",    true },
        { "blanks around the version",    200, R"({"version": " 1.1 ", "url": "https://127.0.0.1/dl"})",   " 1.1 ", "https://127.0.0.1/dl", true },
        { "other keys are ignored",       200, R"({"name": "x", "version": "1.2.0", "url": "u", "n": 1})", "1.2.0", "u",   true },
        { "status is not examined",       500, R"({"version": "2.0.0"})",                                   "2.0.0", "",    true },
        { "body exactly at the cap",      200, makeFeedOfSize (kMaxFeedBytes),                              "2.0.0", "",    true },
        { "body one byte over the cap",   200, makeFeedOfSize (kMaxFeedBytes + 1),                          nullptr, nullptr, false },
        { "no version",                   200, R"({"url": "https://127.0.0.1/dl"})",                        nullptr, nullptr, false },
        { "empty version",                200, R"({"version": "", "url": "https://127.0.0.1/dl"})",         nullptr, nullptr, false },
        { "null version",                 200, R"({"version": null})",                                      nullptr, nullptr, false },
        { "404 page",                     404, "<html><body>Not Found</body></html>",                       nullptr, nullptr, false },
        { "invalid JSON",                 200, R"({"version": "2.0.0")",                                    nullptr, nullptr, false },
        { "top level is an array",        200, R"([{"version": "2.0.0"}])",                                 nullptr, nullptr, false },
        { "top level is a string",        200, R"("2.0.0")",                                                nullptr, nullptr, false },
        { "empty body",                   200, "",                                                          nullptr, nullptr, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        handedOver.clear();
        prepareUpdateSettings();
        FeedServer server ({ c.status, c.body });

        checkAndSettle (*makeChecker (server.getAddress()));

        EXPECT_EQ (server.getRequests(), juce::StringArray (kFeedRequest));
        const auto stored = readUpdateSettings();

        if (c.storedVersion != nullptr)
        {
            EXPECT_EQ (stored.size(), 3);
            EXPECT_EQ (stored["lastUpdateCheck"], juce::String (kNow));
            EXPECT_EQ (stored["lastSeenVersion"], c.storedVersion);
            EXPECT_EQ (stored["lastSeenUrl"], c.storedUrl);
        }
        else
        {
            EXPECT_EQ (stored.size(), 0) << stored.getDescription();
        }

        if (c.handedOver)
            expectHandedOver (c.storedVersion, juce::String (c.storedUrl).isNotEmpty() ? juce::String (c.storedUrl)
                                                                                       : getProductPage (server.getAddress()));
        else
            EXPECT_TRUE (handedOver.empty());
    }
}

TEST_F (UpdateCheckerTest, AnAnswerNamingAVersionIsRememberedForADay)
{
    FeedServer server ({ 200, R"({"version": "1.0.0", "url": ""})" });

    struct Opening { const char* name; juce::int64 now; int requestsAfter; };
    const Opening openings[] = {
        { "first opening fetches",             kNow,                  1 },
        { "a second later: remembered",        kNow + 1000,           1 },
        { "1 ms short of a day: remembered",   kNow + kDayMs - 1,     1 },
        { "a day later: fetches again",        kNow + kDayMs,         2 },
    };

    for (const auto& o : openings)
    {
        SCOPED_TRACE (o.name);
        checkAndSettle (*makeChecker (server.getAddress(), o.now));
        EXPECT_EQ (server.getRequests().size(), o.requestsAfter);
    }

    EXPECT_TRUE (handedOver.empty());
    EXPECT_EQ (readUpdateSettings()["lastUpdateCheck"], juce::String (kNow + kDayMs));
}

TEST_F (UpdateCheckerTest, FollowsThreeRedirectsButNotFour)
{
    const auto feed = R"({"version": "1.2.0", "url": "https://127.0.0.1/dl"})";

    {
        FeedServer server ({ 200, feed, 3 });
        checkAndSettle (*makeChecker (server.getAddress()));

        EXPECT_EQ (server.getRequests(), kRequestsAlongThreeRedirects);
        EXPECT_EQ (readUpdateSettings()["lastSeenVersion"], "1.2.0");
        expectHandedOver ("1.2.0", "https://127.0.0.1/dl");
    }

    handedOver.clear();
    prepareUpdateSettings();

    {
        FeedServer server ({ 200, feed, 4 });
        checkAndSettle (*makeChecker (server.getAddress()));

        EXPECT_EQ (server.getRequests(), kRequestsAlongThreeRedirects);
        EXPECT_EQ (readUpdateSettings().size(), 0);
        EXPECT_TRUE (handedOver.empty());
    }
}

TEST_F (UpdateCheckerTest, NoConnectionStoresNothing)
{
    {
        SCOPED_TRACE ("nothing listening");
        checkAndSettle (*makeChecker (makeAddressWithoutServer()));
    }

    {
        SCOPED_TRACE ("certificate not trusted");
        FeedServer server ({ 200, R"({"version": "1.2.0"})", 0, {}, FeedServer::Certificate::untrusted });
        checkAndSettle (*makeChecker (server.getAddress()));
        EXPECT_TRUE (server.getRequests().isEmpty());
    }

    EXPECT_FALSE (getUpdateSettingsFile().exists());
    EXPECT_TRUE (handedOver.empty());
}

// Closing the editor while the server holds the fetch: the checker cancels the request, so its
// thread ends long before the stop time-out (after which JUCE would kill it).
TEST_F (UpdateCheckerTest, ClosingDuringAStalledFetchReturnsPromptly)
{
    struct Case { const char* name; const char* stall; bool waitForServer; };
    const Case cases[] = {
        { "closed at once",                   "handshake", false },
        { "server never starts TLS",          "handshake", true },
        { "server never answers the request", "response",  true },
        { "server stops in the middle",       "body",      true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FeedServer server ({ 200, makeFeedOfSize (4096), 0, c.stall });
        auto checker = makeChecker (server.getAddress());
        check (*checker);

        if (c.waitForServer)
        {
            ASSERT_TRUE (server.waitForRequests (1));
        }

        const auto start = juce::Time::getMillisecondCounterHiRes();
        checker.reset();
        const auto closingMs = juce::Time::getMillisecondCounterHiRes() - start;
        std::cout << "    closing (" << c.name << "): " << juce::String (closingMs, 1) << " ms" << std::endl;

        EXPECT_LT (closingMs, kStopTimeoutMs);
        dispatchPendingMessages();
        EXPECT_TRUE (handedOver.empty());
        EXPECT_FALSE (getUpdateSettingsFile().exists());
    }
}

TEST_F (UpdateCheckerTest, SettingsFileIsInTheApplicationDataFolder)
{
    FeedServer server ({ 200, R"({"version": "1.2.0", "url": "https://127.0.0.1/dl"})" });
    checkAndSettle (*makeChecker (server.getAddress()));

    const juce::File home ("~");
    const auto file = home.getChildFile (".config/Quillmere Audio/Tavelune.settings");
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");
    EXPECT_EQ (xml->getNumChildElements(), 3);
    EXPECT_FALSE (home.getChildFile ("Quillmere Audio").exists());
}
