// The installed version the update checker compares the feed with is the version the built bundle
// publishes to hosts: otherwise a release would announce itself as an update, or hide the next.
#include "support/UpdateSettingsFile.h"
#include "tools/shared/PendingMessages.h"
#include "updates/UpdateChecker.h"
#include "vst3/Vst3PluginHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace vst3test;

namespace
{
// The version text of the bundle's audio component, as a host reads it from the factory.
std::string publishedVersion()
{
    Vst3Module module;
    FUnknownPtr<IPluginFactory2> factory (module.createFactory());

    PClassInfo2 info {};

    if (! factory || factory->getClassInfo2 (0, &info) != kResultOk)
        return {};

    return std::string (info.version, strnlen (info.version, sizeof (info.version)));
}

// Whether a checker that remembers this version from an answer of a moment ago (so that it reads no
// feed) hands it over as newer than the installed one.
bool isAnnouncedAsNewer (const std::string& version)
{
    rememberUpdateAnswer (version, "https://127.0.0.1/dl");

    bool handedOver = false;
    UpdateChecker checker;
    checker.onUpdateAvailable = [&handedOver] (UpdateChecker::Result) { handedOver = true; };
    checker.checkForUpdatesIfDue();
    EXPECT_FALSE (checker.isThreadRunning()) << "fetched the feed instead of reading the remembered answer";
    dispatchPendingMessages();

    prepareUpdateSettings();
    return handedOver;
}
} // namespace

TEST (InstalledVersion, IsTheVersionTheBundlePublishes)
{
    const auto published = publishedVersion();
    ASSERT_FALSE (published.empty());

    // No older than the bundle's version, and older than the next one after it: the same version.
    EXPECT_FALSE (isAnnouncedAsNewer (published)) << published;
    EXPECT_TRUE (isAnnouncedAsNewer (published + ".1")) << published;
}
