#pragma once

#include "updates/FeedRequest.h"
#include "updates/UpdateSettingsFiles.h"

#include <juce_events/juce_events.h>

#include <functional>

// Asks the maker's version feed, at most once a day, whether a newer Tavelune exists, and hands a
// newer version to the message thread. Owned by the editor's content; lives as long as it.
class UpdateChecker : public juce::Thread,
                      public juce::AsyncUpdater
{
public:
    struct Result
    {
        juce::String version;
        juce::String url;
    };

    UpdateChecker();
    ~UpdateChecker() override;

    void checkForUpdatesIfDue();

    void run() override;
    void handleAsyncUpdate() override;

    static bool isNewerVersion (const juce::String& candidate, const juce::String& installed);

    std::function<void (Result)> onUpdateAvailable;

private:
    void publishResult (const juce::String& version, const juce::String& url);
    SettingsFile* getUserSettings();

    UpdateSettingsFiles properties;
    juce::CriticalSection resultLock;
    juce::String latestVersion;
    juce::String latestUrl;

    // The fetch, which the destructor cuts short wherever the network holds it.
    FeedRequest feedRequest;

    // Where the feed and the product page live, and the clock; tests point them elsewhere.
    friend struct UpdateCheckerTestAccess;
    juce::String serverAddress;
    std::function<juce::int64()> currentTime;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateChecker)
};
