#pragma once

// The update checker against settings files written byte for byte: the user's file in the test
// program's temporary home folder, and the names it may be set aside under.
#include "updates/UpdateCheckerFixture.h"

#include "support/FileBytes.h"

#include <unistd.h>

#include <optional>
#include <string>

inline constexpr const char* kFetchedFeed = R"({"version": "1.3.0", "url": "https://127.0.0.1/fetched"})";

// A file of the user's own in the settings file's place, which holds no settings.
inline const std::string kNotes = "my notes: keep me";

// A settings file as JUCE writes one, holding a remembered answer 1.1.0 an hour old (so a checker
// that reads it makes no request), with these elements added.
inline std::string settingsText (const std::string& moreElements = {})
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>)" "\n\n<PROPERTIES>\n"
           R"(  <VALUE name="lastUpdateCheck" val=")" + std::to_string (kNow - kHourMs) + "\"/>\n"
           R"(  <VALUE name="lastSeenVersion" val="1.1.0"/>)" "\n"
           + moreElements + "</PROPERTIES>\n";
}

// An empty file too, which JUCE's own writer would delete.
inline void writeBytes (const juce::File& file, const std::string& bytes)
{
    writeFileBytes (file.getFullPathName().toStdString(), bytes);
    ASSERT_EQ (file.getSize(), (juce::int64) bytes.size());
}

inline std::string readBytes (const juce::File& file)
{
    return readFileBytes (file.getFullPathName().toStdString());
}

inline juce::File getSetAsideFile (int n, const juce::File& file = getUpdateSettingsFile())
{
    return file.getSiblingFile (file.getFileName() + ".set-aside-" + juce::String (n));
}

inline void makeLink (const juce::File& link, const std::string& text)
{
    ASSERT_TRUE (link.getParentDirectory().createDirectory());
    ASSERT_EQ (::symlink (text.c_str(), link.getFullPathName().toRawUTF8()), 0) << link.getFullPathName();
}

// The text of the link, or nothing when no link stands there.
inline std::optional<std::string> readLink (const juce::File& link)
{
    char text[4096] {};
    const auto length = ::readlink (link.getFullPathName().toRawUTF8(), text, sizeof (text));
    return length < 0 ? std::nullopt : std::optional<std::string> (std::string (text, (size_t) length));
}

inline constexpr int kSetAsideNames = 1000;

// Takes every name the settings file could be set aside under.
inline void takeEverySetAsideName()
{
    for (int n = 1; n <= kSetAsideNames; ++n)
        writeBytes (getSetAsideFile (n), "taken");
}

class SettingsFileTest : public UpdateCheckerTest
{
protected:
    void TearDown() override
    {
        getUpdateSettingsFile().getParentDirectory().deleteRecursively();
        UpdateCheckerTest::TearDown();
    }

    // One opening against a server that answers 1.3.0. True when the checker used the remembered
    // answer 1.1.0 of the settings, false when it fetched as if there were none.
    bool openAndCloseUsingSettings (const juce::File& commonFile = {})
    {
        handedOver.clear();
        FeedServer server ({ 200, kFetchedFeed });
        auto checker = makeChecker (server.getAddress());

        if (commonFile != juce::File())
            UpdateCheckerTestAccess::useCommonSettingsFile (*checker, commonFile);

        openAndClose (std::move (checker));

        const auto usedSettings = server.getRequests().empty();
        EXPECT_EQ (handedOver.size(), 1u);

        if (! handedOver.empty())
        {
            EXPECT_EQ (handedOver[0].version, usedSettings ? "1.1.0" : "1.3.0");
        }

        return usedSettings;
    }
};
