// Settings files that JUCE's XML reader or writer cannot take safely, that are larger than any
// settings file grows, that hold no settings, or that cannot be read: the user's file is set aside
// under a new name, its bytes kept, and the checker starts as if there were none; the all-users
// file is left where it is and not used. Opening never hangs or crashes.
#include "updates/SettingsFileFixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <string>
#include <thread>

namespace
{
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
    { "plain text",              kNotes },
    { "another root element",    R"(<?xml version="1.0" encoding="UTF-8"?><SETTINGS><VALUE name="lastSeenVersion" val="1.1.0"/></SETTINGS>)" },
    { "cut short",               settingsText().substr (0, settingsText().find ("lastSeenVersion")) },
    { "empty",                   "" },
};

// JUCE's reader skips it before parsing.
const std::string kByteOrderMark = "\xef\xbb\xbf";

using HostileSettingsFile = SettingsFileTest;
} // namespace

TEST_F (HostileSettingsFile, TheUsersFileIsSetAsideAndTheCheckStartsAfresh)
{
    struct SafeFile { const char* name; std::string bytes; };
    const SafeFile safeFiles[] = {
        { "as JUCE writes it",                      settingsText() },
        { "8 KiB",                                  settingsTextOfSize (8192) },
        { "with a byte-order mark",                 kByteOrderMark + settingsText() },
        { "with a byte-order mark, 8 KiB in all",   kByteOrderMark + settingsTextOfSize (8192 - kByteOrderMark.size()) },
    };

    for (const auto& safe : safeFiles)
    {
        SCOPED_TRACE (std::string ("a safe file used as it is: ") + safe.name);
        writeBytes (getUpdateSettingsFile(), safe.bytes);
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

// Reading a FIFO would wait for a writer that never comes; and what a process has written into one
// waits there for its own reader: the checker leaves it unread.
TEST_F (HostileSettingsFile, AFifoInItsPlaceIsSetAsideUnread)
{
    struct Case { const char* name; std::string written; };
    const Case cases[] = {
        { "no writer",                              {} },
        { "settings written into it by a process",  settingsText() },
    };

    const auto path = getUpdateSettingsFile().getFullPathName();
    ASSERT_TRUE (getUpdateSettingsFile().getParentDirectory().createDirectory());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        getUpdateSettingsFile().deleteFile();
        ASSERT_EQ (::mkfifo (path.toRawUTF8(), 0600), 0);

        // Held open for reading, so that what is written waits in the FIFO.
        const auto reader = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE (reader, 0);

        if (! c.written.empty())
        {
            juce::ChildProcess writer;
            ASSERT_TRUE (writer.start (juce::StringArray { "sh", "-c", "printf %s \"$0\" > \"$1\"", c.written, path }));
            ASSERT_TRUE (writer.waitForProcessToFinish (kFetchTimeoutMs));
            ASSERT_EQ (writer.getExitCode(), 0u);
        }

        EXPECT_FALSE (openAndCloseUsingSettings());

        struct stat status {};
        EXPECT_EQ (::stat (getSetAsideFile (1).getFullPathName().toRawUTF8(), &status), 0);
        EXPECT_TRUE (S_ISFIFO (status.st_mode));

        std::string left (c.written.size() + 1, '\0');
        const auto count = ::read (reader, left.data(), left.size());
        left.resize ((size_t) std::max<ssize_t> (count, 0));
        EXPECT_EQ (left, c.written) << "what was written is still in the FIFO";

        ::close (reader);
        getSetAsideFile (1).deleteFile();
    }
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
// fetches (as with no settings at all), and a link that cannot be followed stays a link.
TEST_F (HostileSettingsFile, WhereItCannotBeSetAsideNothingIsWrittenToIt)
{
    const auto path = getUpdateSettingsFile();

    struct Case { const char* name; std::string notes; std::string link; };
    const Case cases[] = {
        { "notes",                                   kNotes, {} },
        { "a link to itself",                        {},     path.getFullPathName().toStdString() },
        { "a link into a folder that is not there",  {},     "missing/Tavelune.settings" },
    };

    takeEverySetAsideName();
    FeedServer server ({ 200, kFetchedFeed });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        path.deleteFile();

        if (c.link.empty())
            writeBytes (path, c.notes);
        else
            makeLink (path, c.link);

        openAndClose (makeChecker (server.getAddress()));

        EXPECT_TRUE (server.getRequests().empty());
        EXPECT_TRUE (handedOver.empty());

        if (c.link.empty())
        {
            EXPECT_EQ (readBytes (path), c.notes);
        }
        else
        {
            EXPECT_EQ (readLink (path), c.link);
        }

        EXPECT_EQ (path.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), kSetAsideNames + 1);
    }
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
