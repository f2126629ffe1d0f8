// What the checker fetches, stores and hands over, and when.
#include "updates/UpdateCheckerFixture.h"

namespace
{
// Caps the bytes the checker takes from a feed: FeedAnswers stores a feed padded to exactly this
// size and stores nothing from one padded a single byte past it.
constexpr size_t kMaxFeedBytes = 64 * 1024;

const char* const kFeedRequest = "GET /updates/tavelune.json";
// With four redirects the log stays exactly this list as well, because the checker stops after the
// third hop and never asks for a fourth address.
const std::vector<std::string> kRequestsAlongThreeRedirects { kFeedRequest, "GET /hop/1", "GET /hop/2", "GET /hop/3" };

// A feed naming version 1.2.0 with an ignored key holding arrays nested so that the whole feed nests
// the given number of levels deep.
juce::String makeFeedNestedTo (int levels)
{
    // The outer object is one level and the ignored array adds levels - 1 more: for 32, that is 31
    // '[' then 31 ']' inside the braces, 32 levels in all.
    return R"({"version": "1.2.0", "x": )" + juce::String::repeatedString ("[", levels - 1)
           + juce::String::repeatedString ("]", levels - 1) + "}";
}

// That is 80 brackets, far past the 32 levels a feed may nest. The feed holding them is still
// stored, so brackets inside a quoted text never count as nesting.
const juce::String kBracketsInText = juce::String::repeatedString ("[{", 40);

// A feed naming version 2.0.0, followed by blanks up to the given size in bytes: the feed is whole
// and valid whether or not the blanks are read.
juce::String makeFeedPaddedTo (size_t bytes)
{
    const juce::String feed = R"({"version": "2.0.0"})";
    // The feed is 20 bytes of ASCII, so its length in characters is its length in bytes. For the
    // cap of 65536 this adds 65516 blanks.
    return feed + juce::String::repeatedString (" ", (int) bytes - feed.length());
}
} // namespace

TEST_F (UpdateCheckerTest, FetchesWhenTheLastAnswerIsADayOldOrItsTimeUnreadable)
{
    // Each case stores lastUpdateCheck, or leaves it out, and says whether an opening at kNow goes
    // to the network.
    struct Case { const char* name; std::optional<juce::String> lastUpdateCheck; bool fetches; };
    // Text that is not a number reads as its leading digits, or 0, and then counts as long past. A
    // leading blank and plus sign are accepted. A time in the future is not due.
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
        // The fixture keeps its hand-overs across cases, so each case empties them first.
        handedOver.clear();
        prepareUpdateSettings (makeSettings (c.lastUpdateCheck, "1.2.0", "https://127.0.0.1/remembered"));
        // One server serves every case, so only the requests this case adds are counted.
        const auto requestsBefore = server.getRequests().size();

        openAndClose (makeChecker (server.getAddress()));

        EXPECT_EQ (server.getRequests().size() - requestsBefore, c.fetches ? 1u : 0u);

        // A fetch hands over the fetched answer. Otherwise the checker hands over the answer it
        // remembered, still without a request.
        if (c.fetches)
            expectHandedOver ("1.3.0", "https://127.0.0.1/fetched");
        else
            expectHandedOver ("1.2.0", "https://127.0.0.1/remembered");
    }
}

TEST_F (UpdateCheckerTest, RememberedAnswerIsHandedOverWithoutNetwork)
{
    // A null handedUrl stands for the product page on the test server, which is what an empty
    // stored address turns into.
    struct Case { const char* name; const char* version; const char* url; bool handedOver; const char* handedUrl; };
    const Case cases[] = {
        { "newer with address",   "1.2.0",   "https://127.0.0.1/dl", true,  "https://127.0.0.1/dl" },
        { "newer, empty address", "1.2.0",   "",                     true,  nullptr },
        { "blank address kept",   "1.2.0",   " ",                    true,  " " },
        { "blanks kept",          " 1.1 ",   "https://127.0.0.1/dl", true,  "https://127.0.0.1/dl" },
        { "installed version",    JucePlugin_VersionString, "https://127.0.0.1/dl", false, nullptr },
        { "no version",           "",        "https://127.0.0.1/dl", false, nullptr },
    };

    // The server could answer 9.0.0, but every stored answer is an hour old, so the last check
    // expects that it was never asked.
    FeedServer server ({ 200, R"({"version": "9.0.0"})" });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        handedOver.clear();
        prepareUpdateSettings (makeSettings (juce::String (kNow - kHourMs), c.version, c.url));

        openAndClose (makeChecker (server.getAddress()));

        // An answer is handed over only when its version is neither empty nor the installed one.
        // Blanks around a version or an address are kept as stored.
        if (c.handedOver)
            expectHandedOver (c.version, c.handedUrl != nullptr ? c.handedUrl : getProductPage (server.getAddress()));
        else
            EXPECT_TRUE (handedOver.empty());
    }

    EXPECT_TRUE (server.getRequests().empty());
}

TEST_F (UpdateCheckerTest, ProductPageIsOnTheBuildTimeHost)
{
    // As built, with the real clock: the answer is an hour old, so nothing goes onto the network.
    prepareUpdateSettings (makeSettings (juce::String (juce::Time::currentTimeMillis() - kHourMs), "1.2.0", ""));
    // makeChecker is not used here, so the checker keeps its built-in server address and the real
    // clock; the stored time is set from that clock.
    auto checker = std::make_unique<UpdateChecker>();
    watch (*checker);

    openAndClose (std::move (checker));

    // TAVELUNE_WEB_HOST comes from the build and is pasted into the literal as a string.
    expectHandedOver ("1.2.0", "https://" TAVELUNE_WEB_HOST "/plugins/tavelune");
}

TEST_F (UpdateCheckerTest, HandOverComesLaterAndNotAfterTheCheckerIsGone)
{
    prepareUpdateSettings (makeSettings (juce::String (kNow - kHourMs), "1.2.0", ""));

    // Nothing listens at this address, but the stored answer is an hour old, so no fetch is tried
    // anyway.
    auto checker = makeChecker (makeAddressWithoutServer());
    check (*checker);
    // check only posts the remembered answer to the message thread; it is not handed over until
    // those messages are dispatched.
    EXPECT_TRUE (handedOver.empty());

    // close destroys the checker, then dispatches the pending messages, and expects nothing to
    // arrive: the posted answer is dropped along with the checker.
    close (checker);
    EXPECT_TRUE (handedOver.empty());
}

TEST_F (UpdateCheckerTest, FeedAnswers)
{
    struct Case
    {
        const char* name;
        int status;
        juce::String body;
        // When this is null the settings file must hold no values at all. An answer is stored
        // whole or not at all.
        const char* storedVersion;   // nullptr: nothing is stored
        const char* storedUrl;
        // The checker keeps an answer naming the installed or an older version but does not hand
        // it over.
        bool handedOver;             // the stored pair, an empty address as the product page
    };

    // A number as the version or the address is stored as its text ("1.3", "5"). An object or
    // array in either field drops the whole answer. A 404 page fails only because it is not JSON.
    const Case cases[] = {
        { "installed version, empty url", 200, R"({"version": ")" JucePlugin_VersionString R"(", "url": ""})",
          JucePlugin_VersionString, "", false },
        { "older version",                200, R"({"version": "0.9.9", "url": "https://127.0.0.1/dl"})",   "0.9.9", "https://127.0.0.1/dl", false },
        { "number 1.3, no url",           200, R"({"version": 1.3})",                                       "1.3",   "",    true },
        { "blanks around the version",    200, R"({"version": " 1.1 ", "url": "https://127.0.0.1/dl"})",   " 1.1 ", "https://127.0.0.1/dl", true },
        { "other keys are ignored",       200, R"({"name": "x", "version": "1.2.0", "url": "u", "n": 1})", "1.2.0", "u",   true },
        { "status is not examined",       500, R"({"version": "2.0.0"})",                                   "2.0.0", "",    true },
        { "body exactly at the cap",      200, makeFeedPaddedTo (kMaxFeedBytes),                            "2.0.0", "",    true },
        { "body one byte over the cap",   200, makeFeedPaddedTo (kMaxFeedBytes + 1),                        nullptr, nullptr, false },
        { "no version",                   200, R"({"url": "https://127.0.0.1/dl"})",                        nullptr, nullptr, false },
        { "empty version",                200, R"({"version": "", "url": "https://127.0.0.1/dl"})",         nullptr, nullptr, false },
        { "null version",                 200, R"({"version": null})",                                      nullptr, nullptr, false },
        { "version is an object",         200, R"({"version": {"major": 2}, "url": "https://127.0.0.1/dl"})", nullptr, nullptr, false },
        { "version is an array",          200, R"({"version": [2, 0], "url": "https://127.0.0.1/dl"})",    nullptr, nullptr, false },
        { "address is an object",         200, R"({"version": "1.2.0", "url": {"href": "x"}})",            nullptr, nullptr, false },
        { "address is an array",          200, R"({"version": "1.2.0", "url": ["https://127.0.0.1/dl"]})", nullptr, nullptr, false },
        { "address is a number",          200, R"({"version": "1.2.0", "url": 5})",                         "1.2.0", "5",   true },
        { "404 page",                     404, "<html><body>Not Found</body></html>",                       nullptr, nullptr, false },
        { "invalid JSON",                 200, R"({"version": "2.0.0")",                                    nullptr, nullptr, false },
        { "top level is an array",        200, R"([{"version": "2.0.0"}])",                                 nullptr, nullptr, false },
        { "top level is a string",        200, R"("2.0.0")",                                                nullptr, nullptr, false },
        { "empty body",                   200, "",                                                          nullptr, nullptr, false },
        { "nested 32 levels deep",        200, makeFeedNestedTo (32),                                       "1.2.0", "",    true },
        { "nested 33 levels deep",        200, makeFeedNestedTo (33),                                       nullptr, nullptr, false },
        { "nested 60000 levels deep",     200, juce::String::repeatedString ("[", 60000),                   nullptr, nullptr, false },
        { "brackets inside texts",        200, R"({"version": "1.2.0", "url": ")" + kBracketsInText + R"(", "n": '\'[{['})",
                                                                                                            "1.2.0", kBracketsInText.toRawUTF8(), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        handedOver.clear();
        // Called with no arguments, this leaves no stored values, so each case starts from
        // nothing.
        prepareUpdateSettings();
        // Every case needs its own status and body, so each gets a fresh server.
        FeedServer server ({ c.status, c.body.toStdString() });

        openAndClose (makeChecker (server.getAddress()));

        // Exactly one request per opening: no retry after a bad answer, whatever the status.
        EXPECT_EQ (server.getRequests(), std::vector<std::string> { kFeedRequest });
        const auto stored = readUpdateSettings();

        if (c.storedVersion != nullptr)
        {
            EXPECT_EQ (stored.size(), 3);
            // The time stored is the checker's clock at the fetch, written as decimal
            // milliseconds.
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

// Texts with markup characters that are no markup, and the largest settings file the checker
// writes, come back from the file the next time as the feed gave them.
TEST_F (UpdateCheckerTest, StoredAnswersAreReadBackAsReceived)
{
    // The version and the address go through quoteForJson into the feed, so the feed's text is
    // exactly the version and address given here.
    struct Case { const char* name; juce::String version, url; };
    const Case cases[] = {
        { "starts with '<'",               "1.2.0",          "<= 2" },
        { "a declaration alone",           "1.2.0",          "<?xml version='1.0'?>" },
        { "escaped on saving",             "1.2.0",          "https://127.0.0.1/?a<b&c>d'e" },
        { "instruction after text",        "1.2.0<?p?>",     "https://127.0.0.1/dl" },
        { "reference cut short",           "1.2.0",          "https://127.0.0.1/&#" },
        { "reference to no character",     "1.2.0",          "https://127.0.0.1/&#xD800;" },
        { "both texts as long as stored",  "1.2.0" + juce::String::repeatedString ("\"", 507), kLongestStoredAddress },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        handedOver.clear();
        prepareUpdateSettings();
        FeedServer server ({ 200, ("{\"version\": " + quoteForJson (c.version) + ", \"url\": " + quoteForJson (c.url) + "}").toStdString() });

        // The second opening is an hour later, so it reads the answer back from the file instead
        // of fetching; handedOver[1] is what came back from disk.
        openAndClose (makeChecker (server.getAddress(), kNow));
        openAndClose (makeChecker (server.getAddress(), kNow + kHourMs));

        EXPECT_EQ (server.getRequests().size(), 1u);
        ASSERT_EQ (handedOver.size(), 2u);
        EXPECT_TRUE (handedOver[1].version == c.version); // not printed: it may be 3 KB
        EXPECT_TRUE (handedOver[1].url == c.url);
        // Each '"' is stored as "&quot;", six bytes. The version then takes 5 + 507 × 6 = 3047
        // bytes and the address 18 + 506 × 6 = 3054, and the whole file must still stay within
        // 8192 bytes.
        EXPECT_LE (getUpdateSettingsFile().getSize(), 8192);
        // Had the file not read back as settings, the next opening would have set it aside under
        // this name.
        EXPECT_FALSE (getUpdateSettingsFile().getSiblingFile ("Tavelune.settings.set-aside-1").exists());
    }
}

TEST_F (UpdateCheckerTest, AnAnswerNamingAVersionIsRememberedForADay)
{
    // The feed names the installed version, so it is remembered but never handed over, as the
    // check after the loop expects.
    FeedServer server ({ 200, R"({"version": ")" JucePlugin_VersionString R"(", "url": ""})" });

    struct Opening { const char* name; juce::int64 now; size_t requestsAfter; };
    // An answer counts as due again once it is exactly kDayMs old; one millisecond short of that,
    // it is still remembered.
    const Opening openings[] = {
        { "first opening fetches",             kNow,                  1 },
        { "a second later: remembered",        kNow + 1000,           1 },
        { "1 ms short of a day: remembered",   kNow + kDayMs - 1,     1 },
        { "a day later: fetches again",        kNow + kDayMs,         2 },
    };

    for (const auto& o : openings)
    {
        SCOPED_TRACE (o.name);
        openAndClose (makeChecker (server.getAddress(), o.now));
        EXPECT_EQ (server.getRequests().size(), o.requestsAfter);
    }

    EXPECT_TRUE (handedOver.empty());
    // Only a fetch rewrites the time, so the time left stored is that of the last fetch, a day
    // after the first.
    EXPECT_EQ (readUpdateSettings()["lastUpdateCheck"], juce::String (kNow + kDayMs));
}

TEST_F (UpdateCheckerTest, FollowsThreeRedirectsButNotFour)
{
    const auto feed = R"({"version": "1.2.0", "url": "https://127.0.0.1/dl"})";

    {
        // The third argument is how many redirects the server sends before it gives the feed.
        FeedServer server ({ 200, feed, 3 });
        openAndClose (makeChecker (server.getAddress()));

        EXPECT_EQ (server.getRequests(), kRequestsAlongThreeRedirects);
        EXPECT_EQ (readUpdateSettings()["lastSeenVersion"], "1.2.0");
        expectHandedOver ("1.2.0", "https://127.0.0.1/dl");
    }

    handedOver.clear();
    prepareUpdateSettings();

    {
        FeedServer server ({ 200, feed, 4 });
        openAndClose (makeChecker (server.getAddress()));

        EXPECT_EQ (server.getRequests(), kRequestsAlongThreeRedirects);
        // After a fourth redirect the checker gives up and stores nothing, not even the time of
        // the check.
        EXPECT_EQ (readUpdateSettings().size(), 0);
        EXPECT_TRUE (handedOver.empty());
    }
}

// The request and every redirect go over https only; a plain-HTTP server would log what reached it.
TEST_F (UpdateCheckerTest, NeverSpeaksPlainHttp)
{
    const auto feed = R"({"version": "1.2.0"})";

    {
        SCOPED_TRACE ("feed address over http");
        // The last argument makes this server speak plain HTTP. Given its address directly, the
        // checker sends it nothing.
        FeedServer plain ({ 200, feed, 0, {}, FeedServer::Certificate::trusted, true });
        openAndClose (makeChecker (plain.getAddress()));
        EXPECT_TRUE (plain.getRequests().empty());
    }

    {
        SCOPED_TRACE ("redirect to http");
        FeedServer plain ({ 200, feed, 0, {}, FeedServer::Certificate::trusted, true });
        // This https server redirects once to the plain server. The checker makes its first
        // request but does not follow the redirect.
        FeedServer server ({ 200, feed, 1, {}, FeedServer::Certificate::trusted, false, plain.getAddress() });
        openAndClose (makeChecker (server.getAddress()));
        EXPECT_EQ (server.getRequests(), std::vector<std::string> { kFeedRequest });
        EXPECT_TRUE (plain.getRequests().empty());
    }

    // Neither attempt produced an answer, so no settings file was created.
    EXPECT_FALSE (getUpdateSettingsFile().exists());
    EXPECT_TRUE (handedOver.empty());
}

TEST_F (UpdateCheckerTest, NoConnectionStoresNothing)
{
    {
        SCOPED_TRACE ("nothing listening");
        openAndClose (makeChecker (makeAddressWithoutServer()));
    }

    {
        SCOPED_TRACE ("certificate not trusted");
        // Against an untrusted certificate the connection fails before any request is logged.
        FeedServer server ({ 200, R"({"version": "1.2.0"})", 0, {}, FeedServer::Certificate::untrusted });
        openAndClose (makeChecker (server.getAddress()));
        EXPECT_TRUE (server.getRequests().empty());
    }

    EXPECT_FALSE (getUpdateSettingsFile().exists());
    EXPECT_TRUE (handedOver.empty());
}

TEST_F (UpdateCheckerTest, SettingsFileIsInTheApplicationDataFolder)
{
    FeedServer server ({ 200, R"({"version": "1.2.0", "url": "https://127.0.0.1/dl"})" });
    openAndClose (makeChecker (server.getAddress()));

    const juce::File home ("~");
    const auto file = home.getChildFile (".config/Quillmere Audio/Tavelune.settings");
    // The file is read as JUCE properties XML: a PROPERTIES root element holding the three stored
    // values.
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");
    EXPECT_EQ (xml->getNumChildElements(), 3);
    // The folder belongs under ~/.config, not directly in the home folder.
    EXPECT_FALSE (home.getChildFile ("Quillmere Audio").exists());
}
