// Settings files that JUCE's XML reader cannot take safely, or that are larger than any settings
// file grows: the user's file is set aside under a new name and the checker starts as if there
// were none; the all-users file is left where it is and not used. Opening never hangs or crashes.
#include "updates/UpdateCheckerFixture.h"

#include <sys/stat.h>

#include <string>

namespace
{
const char* const kFetchedFeed = R"({"version": "1.3.0", "url": "https://127.0.0.1/fetched"})";

// A settings file as JUCE writes one, holding a fresh remembered answer 1.1.0 (so a checker that
// reads it makes no request), with these elements added.
std::string settingsText (const std::string& moreElements = {})
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>)" "\n\n<PROPERTIES>\n"
           R"(  <VALUE name="lastUpdateCheck" val=")" + std::to_string (kNow - kHourMs) + "\"/>\n"
           R"(  <VALUE name="lastSeenVersion" val="1.1.0"/>)" "\n"
           + moreElements + "</PROPERTIES>\n";
}

// The same, padded with a note to exactly the given size: JUCE reads the first 8 KiB of a file
// apart, so a file of that size is the largest one it reads whole both times.
std::string settingsTextOfSize (size_t bytes)
{
    const auto note = [] (size_t length) { return R"(  <VALUE name="note" val=")" + std::string (length, 'x') + "\"/>\n"; };
    return settingsText (note (bytes - settingsText (note (0)).size()));
}

std::string repeated (const char* text, int times)
{
    return juce::String::repeatedString (text, times).toStdString();
}

struct HostileFile
{
    const char* name;
    std::string bytes;
    bool harmsOnlyASave = false; // safe to read; a save runs the reader over a value, unescaped
};

const HostileFile kHostileFiles[] = {
    { "looping value",           settingsText (R"(<VALUE name="lastSeenUrl"><a><?p?>t</a></VALUE>)") },
    { "looping value, escaped",  settingsText (R"(<VALUE name="note" val="&lt;a&gt;&lt;?p?&gt;t&lt;/a&gt;"/>)"), true },
    { "deep nesting",            settingsText (R"(<VALUE name="lastSeenUrl">)" + repeated ("<a>", 100'000)
                                               + repeated ("</a>", 100'000) + "</VALUE>") },
    { "bytes that are no UTF-8", settingsText ("<VALUE name=\"lastSeenUrl\" val=\"https://127.0.0.1/\xff\xfe\"/>") },
    { "8 KiB and a byte",        settingsTextOfSize (8193) },
    { "JUCE's compressed form",  "CPRP" + std::string (64, '\x1f') },
};

void writeBytes (const juce::File& file, const std::string& bytes)
{
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
}

std::string readBytes (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    std::string text (bytes.getSize(), '\0');
    bytes.copyTo (text.data(), 0, bytes.getSize());
    return text;
}

juce::File getSetAsideFile (int n)
{
    return getUpdateSettingsFile().getSiblingFile ("Tavelune.settings.set-aside-" + juce::String (n));
}

class HostileSettingsFile : public UpdateCheckerTest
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
} // namespace

TEST_F (HostileSettingsFile, TheUsersFileIsSetAsideAndTheCheckStartsAfresh)
{
    for (const auto& safe : { settingsText(), settingsTextOfSize (8192) })
    {
        SCOPED_TRACE ("a safe file of " + std::to_string (safe.size()) + " bytes is used as it is");
        writeBytes (getUpdateSettingsFile(), safe);
        EXPECT_TRUE (openAndCloseUsingSettings());
        EXPECT_FALSE (getSetAsideFile (1).exists());
    }

    for (const auto& hostile : kHostileFiles)
    {
        SCOPED_TRACE (hostile.name);
        getSetAsideFile (1).deleteFile();
        writeBytes (getUpdateSettingsFile(), hostile.bytes);

        EXPECT_FALSE (openAndCloseUsingSettings());

        EXPECT_EQ (readBytes (getSetAsideFile (1)), hostile.bytes) << "the original under its new name";
        EXPECT_EQ (readUpdateSettings()["lastSeenVersion"], "1.3.0") << "a new file for the fetched answer";
    }
}

TEST_F (HostileSettingsFile, AnEarlierSetAsideFileIsNeverReplaced)
{
    writeBytes (getSetAsideFile (1), "first");
    writeBytes (getSetAsideFile (2), "second");
    writeBytes (getUpdateSettingsFile(), kHostileFiles[0].bytes);

    EXPECT_FALSE (openAndCloseUsingSettings());

    EXPECT_EQ (readBytes (getSetAsideFile (1)), "first");
    EXPECT_EQ (readBytes (getSetAsideFile (2)), "second");
    EXPECT_EQ (readBytes (getSetAsideFile (3)), kHostileFiles[0].bytes);
}

// Reading a FIFO would wait for a writer that never comes.
TEST_F (HostileSettingsFile, AFifoInItsPlaceIsSetAsideUnread)
{
    ASSERT_TRUE (getUpdateSettingsFile().getParentDirectory().createDirectory());
    ASSERT_EQ (::mkfifo (getUpdateSettingsFile().getFullPathName().toRawUTF8(), 0600), 0);

    EXPECT_FALSE (openAndCloseUsingSettings());

    struct stat status {};
    ASSERT_EQ (::stat (getSetAsideFile (1).getFullPathName().toRawUTF8(), &status), 0);
    EXPECT_TRUE (S_ISFIFO (status.st_mode));
}

// The all-users file that JUCE falls back on (under /var on Linux) is not the user's to rename.
// The checker never saves it, so a value that would harm only a save leaves it in use.
TEST_F (HostileSettingsFile, TheAllUsersFileIsLeftWhereItIsAndNotUsed)
{
    const auto commonFile = juce::File ("~/all-users/Tavelune.settings");

    {
        SCOPED_TRACE ("a safe file is the fallback");
        writeBytes (commonFile, settingsText());
        EXPECT_TRUE (openAndCloseUsingSettings (commonFile));
        prepareUpdateSettings();
    }

    for (const auto& hostile : kHostileFiles)
    {
        SCOPED_TRACE (hostile.name);
        writeBytes (commonFile, hostile.bytes);

        EXPECT_EQ (openAndCloseUsingSettings (commonFile), hostile.harmsOnlyASave);

        EXPECT_EQ (readBytes (commonFile), hostile.bytes);
        EXPECT_EQ (commonFile.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
        prepareUpdateSettings();
    }

    commonFile.getParentDirectory().deleteRecursively();
}
