// Settings files that JUCE's XML reader or writer cannot take safely, that are larger than any
// settings file grows, that hold no settings, or that cannot be read: the user's file is set aside
// under a new name, its bytes kept, and the checker starts as if there were none; the all-users
// file is left where it is and not used. Opening never hangs or crashes.
#include "updates/UpdateCheckerFixture.h"

#include "support/FileBytes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <iostream>
#include <string>
#include <thread>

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

// JUCE turns a value's element back into text on one line, and writes an element that follows
// text there with a null line break: it crashes at such an element's child element, or at its
// attributes once they pass 60 characters.
const std::string kElementAfterText = R"(<b>x<c><d/></c></b>)";
const std::string kLongAttributesAfterText = R"(<b>x<c p=")" + std::string (70, 'p') + R"(" q="1"/></b>)";

const HostileFile kHostileFiles[] = {
    { "looping value",           settingsText (R"(<VALUE name="lastSeenUrl"><a><?p?>t</a></VALUE>)") },
    { "looping value, escaped",  settingsText (R"(<VALUE name="note" val="&lt;a&gt;&lt;?p?&gt;t&lt;/a&gt;"/>)"), true },
    { "deep nesting",            settingsText (R"(<VALUE name="lastSeenUrl">)" + repeated ("<a>", 100'000)
                                               + repeated ("</a>", 100'000) + "</VALUE>") },
    { "bytes that are no UTF-8", settingsText ("<VALUE name=\"lastSeenUrl\" val=\"https://127.0.0.1/\xff\xfe\"/>") },
    { "a zero byte",             settingsText (R"(<VALUE name="note" val="a)" + std::string (1, '\0') + R"(b"/>)") },
    { "8 KiB and a byte",        settingsTextOfSize (8193) },
    { "JUCE's compressed form",  "CPRP" + std::string (64, '\x1f') },
    { "element after text with an element inside", settingsText (R"(<VALUE name="note">)" + kElementAfterText + "</VALUE>") },
    { "element after text with long attributes",   settingsText (R"(<VALUE name="note">)" + kLongAttributesAfterText + "</VALUE>") },
    // Saved, JUCE writes the escaped markup as that element, and every later opening would crash.
    { "element after text, escaped",  settingsText (R"(<VALUE name="note" val="&lt;b&gt;x&lt;c&gt;&lt;d/&gt;&lt;/c&gt;&lt;/b&gt;"/>)"), true },
    // Files that juce::PropertiesFile does not load as settings; a save would replace them.
    { "plain text",              "my notes: keep me" },
    { "another root element",    R"(<?xml version="1.0" encoding="UTF-8"?><SETTINGS><VALUE name="lastSeenVersion" val="1.1.0"/></SETTINGS>)" },
    { "cut short",               settingsText().substr (0, settingsText().find ("lastSeenVersion")) },
    { "empty",                   "" },
};

// An empty file too, which JUCE's own writer would delete.
void writeBytes (const juce::File& file, const std::string& bytes)
{
    writeFileBytes (file.getFullPathName().toStdString(), bytes);
    ASSERT_EQ (file.getSize(), (juce::int64) bytes.size());
}

std::string readBytes (const juce::File& file)
{
    return readFileBytes (file.getFullPathName().toStdString());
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

        EXPECT_TRUE (getSetAsideFile (1).existsAsFile());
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

// A file that is there but cannot be opened is kept from being replaced all the same. Root reads
// every file whatever its permissions; a link to itself cannot be opened by anyone.
TEST_F (HostileSettingsFile, AFileThatCannotBeReadIsSetAsideAndKept)
{
    const auto path = getUpdateSettingsFile().getFullPathName().toStdString();
    const auto setAsidePath = getSetAsideFile (1).getFullPathName().toStdString();

    {
        SCOPED_TRACE ("a link to itself");
        ASSERT_TRUE (getUpdateSettingsFile().getParentDirectory().createDirectory());
        ASSERT_EQ (::symlink (path.c_str(), path.c_str()), 0);

        EXPECT_FALSE (openAndCloseUsingSettings());

        char target[4096] {};
        ASSERT_GT (::readlink (setAsidePath.c_str(), target, sizeof (target) - 1), 0);
        EXPECT_EQ (std::string (target), path);
        EXPECT_EQ (readUpdateSettings()["lastSeenVersion"], "1.3.0");
        getSetAsideFile (1).deleteFile();
    }

    if (::geteuid() == 0)
    {
        std::cout << "    (no file is unreadable to root: the unreadable file is left out)" << std::endl;
        return;
    }

    {
        SCOPED_TRACE ("no permission to read");
        writeBytes (getUpdateSettingsFile(), settingsText());
        ASSERT_EQ (::chmod (path.c_str(), 0), 0);

        EXPECT_FALSE (openAndCloseUsingSettings());

        ASSERT_EQ (::chmod (setAsidePath.c_str(), 0600), 0);
        EXPECT_EQ (readBytes (getSetAsideFile (1)), settingsText());
        EXPECT_EQ (readUpdateSettings()["lastSeenVersion"], "1.3.0");
    }
}

// Every name for setting it aside taken: the checker then neither reads nor writes settings, nor
// fetches (as with no settings at all).
TEST_F (HostileSettingsFile, WhereItCannotBeSetAsideNothingIsWrittenToIt)
{
    constexpr int kSetAsideNames = 1000;

    for (int n = 1; n <= kSetAsideNames; ++n)
        writeBytes (getSetAsideFile (n), "taken");

    const std::string notes = "my notes: keep me";
    writeBytes (getUpdateSettingsFile(), notes);

    FeedServer server ({ 200, kFetchedFeed });
    openAndClose (makeChecker (server.getAddress()));

    EXPECT_TRUE (server.getRequests().empty());
    EXPECT_TRUE (handedOver.empty());
    EXPECT_EQ (readBytes (getUpdateSettingsFile()), notes);
    EXPECT_EQ (getUpdateSettingsFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"),
               kSetAsideNames + 1);
}

// A value that is markup, which JUCE keeps as an element, is read, written and read again as JUCE
// does it; the file stays in use throughout.
TEST_F (HostileSettingsFile, AFileWithMarkupLoadsSavesAndLoadsAgain)
{
    const auto original = settingsText (R"(<VALUE name="note"><a x="1">t<b/>u</a></VALUE>)");
    writeBytes (getUpdateSettingsFile(), original);
    const auto note = readUpdateSettings()["note"];
    ASSERT_TRUE (note.startsWith ("<a"));

    FeedServer server ({ 200, kFetchedFeed });

    for (const auto now : { kNow + kDayMs, kNow + kDayMs + kHourMs })
    {
        handedOver.clear();
        openAndClose (makeChecker (server.getAddress(), now));
        expectHandedOver ("1.3.0", "https://127.0.0.1/fetched");
    }

    EXPECT_EQ (server.getRequests().size(), 1u) << "the second opening used the saved answer";
    EXPECT_EQ (readUpdateSettings()["note"], note);
    EXPECT_NE (readBytes (getUpdateSettingsFile()), original) << "saved";
    EXPECT_FALSE (getSetAsideFile (1).exists());
}

// Another process replaces the file, atomically, while checkers open and close: each reads what it
// checked, so none hangs in JUCE's reader, and whatever was set aside is one of the two files whole.
TEST_F (HostileSettingsFile, AFileReplacedWhileOpeningIsReadAsChecked)
{
    constexpr int kOpenings = 300;
    const auto safe = settingsText();
    const auto& hostile = kHostileFiles[0].bytes; // the looping value
    ASSERT_TRUE (getUpdateSettingsFile().getParentDirectory().createDirectory());

    std::atomic<bool> stop { false };
    std::thread replacer ([&]
    {
        for (auto useSafe = true; ! stop; useSafe = ! useSafe)
        {
            const auto& bytes = useSafe ? safe : hostile;
            getUpdateSettingsFile().replaceWithData (bytes.data(), bytes.size());
        }
    });

    const auto address = makeAddressWithoutServer();

    for (int i = 0; i < kOpenings; ++i)
        openAndClose (makeChecker (address));

    stop = true;
    replacer.join();

    for (const auto& file : getUpdateSettingsFile().getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.set-aside-*"))
    {
        const auto bytes = readBytes (file);
        EXPECT_TRUE (bytes == hostile || bytes == safe) << file.getFileName();
    }
}
