#include "updates/UpdateChecker.h"

#include "updates/MakerWebServer.h"
#include "updates/UpdateSettingsOptions.h"

#include <limits>

namespace
{
// Settings keys, shared by the writer (run) and the reader (checkForUpdatesIfDue).
const juce::String kLastUpdateCheckKey { "lastUpdateCheck" };
const juce::String kLastSeenVersionKey { "lastSeenVersion" };
const juce::String kLastSeenUrlKey { "lastSeenUrl" };

const char* const kCurrentVersion = "1.0.0";

constexpr juce::int64 kRecheckIntervalMs = 86'400'000; // 24 hours
const char* const kThreadName = "Tavelune update check";
constexpr int kStopTimeoutMs = 3000;
constexpr int kConnectionTimeoutMs = 5000;
constexpr int kMaxRedirects = 3;

// The feed is a few dozen bytes; an answer beyond this is not a feed and is not read any further.
constexpr int kMaxFeedBytes = 64 * 1024;

// A version part is read like C's atoi on Windows: leading white space, a sign, digits up to the
// first other character, and the nearest limit when out of range. juce::String::getIntValue is
// glibc's atoi, which wraps out-of-range numbers instead; getLargeIntValue (atoll) saturates.
int readVersionPart (const juce::String& part)
{
    return (int) juce::jlimit<juce::int64> (std::numeric_limits<int>::min(),
                                            std::numeric_limits<int>::max(),
                                            part.getLargeIntValue());
}
} // namespace

UpdateChecker::UpdateChecker()
    : juce::Thread (kThreadName),
      serverAddress (kServerAddress),
      currentTime (&juce::Time::currentTimeMillis)
{
    properties.setStorageParameters (makeUpdateSettingsOptions());
}

UpdateChecker::~UpdateChecker()
{
    // Curl would notice the stop request only at its own time-out, later than stopThread waits.
    signalThreadShouldExit();
    cancelRequest();
    stopThread (kStopTimeoutMs);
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
    juce::WebInputStream stream (juce::URL (serverAddress + kVersionFeedPath), false);
    stream.withConnectionTimeout (kConnectionTimeoutMs)
          .withNumRedirectsToFollow (kMaxRedirects);

    if (! setActiveRequest (&stream))
        return;

    const juce::ScopeGuard forgetRequest { [this] { setActiveRequest (nullptr); } };

    if (! openFeed (stream) || threadShouldExit())
        return;

    const auto body = readFeedBody (stream);

    if (threadShouldExit())
        return;

    const auto feed = juce::JSON::parse (body);
    const auto version = feed.getProperty ("version", {}).toString();
    const auto url = feed.getProperty ("url", {}).toString();

    if (version.isEmpty())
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

// Makes the fetch in progress reachable for cancelRequest, or forgets it (nullptr). Refuses when a
// stop came first, since that stop could not cancel the request any more.
bool UpdateChecker::setActiveRequest (juce::WebInputStream* request)
{
    const juce::ScopedLock lock (requestLock);

    if (request != nullptr && threadShouldExit())
        return false;

    activeRequest = request;
    return true;
}

void UpdateChecker::cancelRequest()
{
    const juce::ScopedLock lock (requestLock);

    if (activeRequest != nullptr)
        activeRequest->cancel();
}

// The checks juce::URL::createInputStream makes before it hands out a stream. isError reads what
// cancel writes, hence the lock.
bool UpdateChecker::openFeed (juce::WebInputStream& stream)
{
    const bool connected = stream.connect (nullptr);

    const juce::ScopedLock lock (requestLock);
    return connected && ! stream.isError();
}

// The whole answer as text; an answer longer than kMaxFeedBytes gives empty text.
juce::String UpdateChecker::readFeedBody (juce::InputStream& stream)
{
    juce::MemoryOutputStream body;

    if (body.writeFromInputStream (stream, kMaxFeedBytes + 1) > kMaxFeedBytes)
        return {};

    return body.toString();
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

juce::PropertiesFile* UpdateChecker::getUserSettings()
{
    return properties.getUserSettings();
}
