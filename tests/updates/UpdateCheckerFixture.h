#pragma once

// The update checker against real servers on 127.0.0.1 (feed_server.py), with its settings file in
// the test program's temporary home folder. Tests open and close checkers as the editor's content
// does, and every close is held to what the host is promised: it returns within 3000 ms, and
// nothing is handed over after it.
#include "updates/UpdateChecker.h"

#include "support/UpdateSettingsFile.h"
#include "tools/shared/PendingMessages.h"
#include "updates/FeedServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

struct UpdateCheckerTestAccess
{
    static void useServer (UpdateChecker& checker, const juce::String& address) { checker.serverAddress = address; }
    static void useClock (UpdateChecker& checker, juce::int64 now) { checker.currentTime = [now] { return now; }; }
    static void useCommonSettingsFile (UpdateChecker& checker, const juce::File& file) { checker.properties.commonFile = file; }
};

inline constexpr juce::int64 kNow = 1'760'000'000'000; // the checkers' clock, unless a test says otherwise
inline constexpr juce::int64 kDayMs = 86'400'000;
inline constexpr juce::int64 kHourMs = 3'600'000;
inline constexpr int kFetchTimeoutMs = 20'000;
inline constexpr double kMaxCloseMs = 3000.0;

// An address of the feed's that the settings file stores in 3 KiB or less, as it must, made of the
// character it stores at the greatest length ('"' as "&quot;"), and one that needs a few bytes more.
inline juce::String makeQuotedAddress (int quotes)
{
    return "https://127.0.0.1/" + juce::String::repeatedString ("\"", quotes);
}

inline const juce::String kLongestStoredAddress = makeQuotedAddress (506);
inline const juce::String kAddressTooLongToStore = makeQuotedAddress (507);

// A text as a JSON string holds it.
inline juce::String quoteForJson (const juce::String& text)
{
    return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\"";
}

inline juce::String getProductPage (const juce::String& address)
{
    return address + "/plugins/tavelune";
}

inline juce::StringPairArray makeSettings (std::optional<juce::String> lastUpdateCheck,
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

    // One opening of the editor: the check, the fetch it may start and what that hands to the
    // message thread, then the close. whileChecking runs as soon as the check has returned, while
    // the fetch it may have started goes on.
    void openAndClose (std::unique_ptr<UpdateChecker> checker, const std::function<void()>& whileChecking = {})
    {
        check (*checker);

        if (whileChecking != nullptr)
            whileChecking();

        if (! checker->waitForThreadToExit (kFetchTimeoutMs))
        {
            ADD_FAILURE() << "the fetch did not end";
            checker.release(); // closing would wait for it for ever
            return;
        }

        dispatchPendingMessages();
        close (checker);
    }

    // As the content's destruction closes the checker. Returns how long that took.
    double close (std::unique_ptr<UpdateChecker>& checker)
    {
        const auto handedOverBefore = handedOver.size();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        checker.reset();
        const auto closingMs = juce::Time::getMillisecondCounterHiRes() - start;

        EXPECT_LE (closingMs, kMaxCloseMs);
        dispatchPendingMessages();
        EXPECT_EQ (handedOver.size(), handedOverBefore) << "handed over after the close";
        return closingMs;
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
