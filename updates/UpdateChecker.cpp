#include "updates/UpdateChecker.h"

#include "updates/MakerWebServer.h"
#include "updates/StorableFeedText.h"
#include "updates/UpdateSettingsOptions.h"

#include <limits>

namespace
{
// Settings keys, shared by the writer (run) and the reader (checkForUpdatesIfDue).
const juce::String kLastUpdateCheckKey { "lastUpdateCheck" };
const juce::String kLastSeenVersionKey { "lastSeenVersion" };
const juce::String kLastSeenUrlKey { "lastSeenUrl" };

const char* const kCurrentVersion = JucePlugin_VersionString; // the version the bundle publishes

constexpr juce::int64 kRecheckIntervalMs = 86'400'000; // 24 hours
const char* const kThreadName = "Tavelune update check";

// The feed is a few dozen bytes; an answer beyond this is not a feed and is not read any further.
constexpr size_t kMaxFeedBytes = 64 * 1024;

// The feed is an object of texts. JUCE's JSON reader goes one call deeper for every level of
// nesting, so a body nested deep enough would overflow the checker thread's stack; a body nested
// deeper than this is no feed and is not parsed.
constexpr int kMaxFeedNesting = 32;

// Whether arrays and objects in the text nest deeper than maxDepth, counting only brackets outside
// strings (the reader takes strings in double or single quotes, with backslash escapes).
bool nestsDeeperThan (const juce::String& json, int maxDepth)
{
    int depth = 0;
    juce::juce_wchar quote = 0;
    bool escaped = false;

    for (auto p = json.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (quote != 0)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
        {
            quote = c;
        }
        else if (c == '[' || c == '{')
        {
            if (++depth > maxDepth)
                return true;
        }
        else if (c == ']' || c == '}')
        {
            --depth;
        }
    }

    return false;
}

bool hasNoTextOfItsOwn (const juce::var& value)
{
    return value.isObject() || value.isArray();
}

// A version part is read like C's atoi on Windows: leading white space, a sign, digits up to the
// first other character, and the nearest limit when out of range. juce::String::getIntValue is
// glibc's atoi, which wraps out-of-range numbers instead; getLargeIntValue (atoll) saturates.
int readVersionPart (const juce::String& part)
{
    return (int) juce::jlimit<juce::int64> (std::numeric_limits<int>::min(),
                                            std::numeric_limits<int>::max(),
                                            part.getLargeIntValue());
}

// After run returns, and so after the destructor's wait may have ended, the thread still runs the
// end of JUCE's thread wrapper, which is code of this module. The C library does not unload a
// module while a thread-local destructor of it is still to run, and that runs only once the
// thread has left the wrapper: so the host may unload the module at any time.
struct ModuleKeptUntilThreadEnds
{
    ~ModuleKeptUntilThreadEnds() { asm volatile (""); }
};

void keepModuleUntilThreadEnds()
{
    static thread_local ModuleKeptUntilThreadEnds keeper;
    asm volatile ("" : : "r" (&keeper));
}
} // namespace

UpdateChecker::UpdateChecker()
    : juce::Thread (kThreadName),
      properties (makeUpdateSettingsOptions()),
      serverAddress (kServerAddress),
      currentTime (&juce::Time::currentTimeMillis)
{
}

UpdateChecker::~UpdateChecker()
{
    // The fetch ends at once when cancelled, and nothing else in run waits for anything, so the
    // wait is short. It has no time-out: a thread killed inside libcurl or the C library would
    // leave their locks held, and code of this object running on after it is gone.
    signalThreadShouldExit();
    feedRequest.cancel();
    waitForThreadToExit (-1);
    cancelPendingUpdate();
}

void UpdateChecker::checkForUpdatesIfDue()
{
    auto* settings = getUserSettings();

    if (settings == nullptr)
        return;

    const auto rememberedVersion = settings->getValue (kLastSeenVersionKey);
    const auto rememberedUrl = settings->getValue (kLastSeenUrlKey);
    const auto lastCheck = settings->getValue (kLastUpdateCheckKey).getLargeIntValue();
    const auto now = currentTime();

    if (lastCheck <= 0 || now - lastCheck >= kRecheckIntervalMs)
    {
        startThread (juce::Thread::Priority::background);
        return;
    }

    if (isNewerVersion (rememberedVersion, kCurrentVersion))
        publishResult (rememberedVersion, rememberedUrl);
}

void UpdateChecker::run()
{
    keepModuleUntilThreadEnds();

    const auto body = feedRequest.fetch (serverAddress + kVersionFeedPath, kMaxFeedBytes);

    if (! body.has_value() || threadShouldExit() || nestsDeeperThan (*body, kMaxFeedNesting))
        return;

    const auto feed = juce::JSON::parse (*body);
    const auto versionValue = feed.getProperty ("version", {});
    const auto urlValue = feed.getProperty ("url", {});

    // An object or an array has no text of its own: JUCE would name its address in memory.
    if (hasNoTextOfItsOwn (versionValue) || hasNoTextOfItsOwn (urlValue))
        return;

    const auto version = versionValue.toString();
    const auto url = urlValue.toString();

    // A text the settings file could not keep as received is no answer at all.
    if (version.isEmpty() || ! isStorableFeedText (version) || ! isStorableFeedText (url))
        return;

    if (auto* settings = getUserSettings())
    {
        settings->setValue (kLastUpdateCheckKey, juce::String (currentTime()));
        settings->setValue (kLastSeenVersionKey, version);
        settings->setValue (kLastSeenUrlKey, url);
        settings->saveIfNeeded();
    }

    if (isNewerVersion (version, kCurrentVersion))
        publishResult (version, url);
}

bool UpdateChecker::isNewerVersion (const juce::String& candidate, const juce::String& installed)
{
    if (candidate.isEmpty())
        return false;

    juce::StringArray candidateParts, installedParts;
    candidateParts.addTokens (candidate.trim(), ".", "");
    installedParts.addTokens (installed.trim(), ".", "");

    const auto partCount = juce::jmax (candidateParts.size(), installedParts.size());

    for (int i = 0; i < partCount; ++i)
    {
        // A missing part reads as the empty text, which reads 0.
        const auto candidatePart = readVersionPart (candidateParts[i]);
        const auto installedPart = readVersionPart (installedParts[i]);

        if (candidatePart != installedPart)
            return candidatePart > installedPart;
    }

    return false;
}

void UpdateChecker::publishResult (const juce::String& version, const juce::String& url)
{
    {
        const juce::ScopedLock lock (resultLock);
        latestVersion = version;
        latestUrl = url.isNotEmpty() ? url : serverAddress + kProductPagePath;
    }

    triggerAsyncUpdate();
}

void UpdateChecker::handleAsyncUpdate()
{
    juce::String version, url;

    {
        const juce::ScopedLock lock (resultLock);
        version = latestVersion;
        url = latestUrl;
    }

    if (onUpdateAvailable != nullptr && version.isNotEmpty())
        onUpdateAvailable (Result { version, url });
}

SettingsFile* UpdateChecker::getUserSettings()
{
    return properties.getUserSettings();
}
