// The settings file is the user's: a save and a set-aside act only on the file the checker read,
// and only while its name still names that file. A symbolic link is followed and stays, a save
// keeps the file's permission bits, and no reader ever sees a partial file, nor the next opening a
// file too large to read.
#include "updates/SettingsFileFixture.h"

#include "updates/UpdateSettingsFiles.h"
#include "updates/UpdateSettingsOptions.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

namespace
{
// What another process may do in the moment between the checker's reading of the settings file
// and its setting the file aside; run once, just before the next rename to a set-aside name.
std::function<void()> beforeNextSetAside;
} // namespace

// Every call of renameat2 in this program comes here (the program's own definition goes before the
// C library's), and then goes to the system.
extern "C" int renameat2 (int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept
{
    if (beforeNextSetAside != nullptr && std::strstr (to, ".set-aside-") != nullptr)
        std::exchange (beforeNextSetAside, nullptr)();

    return (int) ::syscall (SYS_renameat2, fromFolder, from, toFolder, to, flags);
}

namespace
{
// The remembered answer of settingsText is a day old then: the checker fetches, and saves.
constexpr juce::int64 kADayLater = kNow + kDayMs;

// Where a user's dotfile manager keeps the file that the settings file is a link to.
juce::File getDotfiles()
{
    return juce::File ("~/dotfiles");
}

// The file the settings file is a link to.
juce::File getNamedFile()
{
    return getDotfiles().getChildFile ("Tavelune.settings");
}

// Puts the bytes in place of the file as a careful program does: whole, under another name first.
void renameIntoPlace (const juce::File& file, const std::string& bytes)
{
    const auto newFile = file.getSiblingFile ("new-file");
    writeBytes (newFile, bytes);
    ASSERT_TRUE (newFile.moveFileTo (file));
}

// Everything in the folder, by name.
juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        names.add (child.getFileName());

    names.sort (false);
    return names;
}

// As "0600".
std::string octal (mode_t permissions)
{
    char text[8] {};
    std::snprintf (text, sizeof (text), "0%03o", (unsigned) (permissions & 0777));
    return text;
}

std::string permissionsOf (const juce::File& file)
{
    struct stat status {};
    EXPECT_EQ (::stat (file.getFullPathName().toRawUTF8(), &status), 0);
    return octal (status.st_mode);
}

class SettingsFileSaving : public SettingsFileTest
{
protected:
    void TearDown() override
    {
        beforeNextSetAside = nullptr;
        getDotfiles().deleteRecursively();
        SettingsFileTest::TearDown();
    }
};
} // namespace

// Another program puts its own file in place while the checker waits for the feed: a text editor
// saving by hand, another host, a sync tool. The checker's answer is handed over, not saved.
TEST_F (SettingsFileSaving, AFileReplacedDuringTheCheckIsLeftAlone)
{
    enum class Replaced { renamedOver, writtenInPlace, linkTurnedElsewhere };

    struct Case
    {
        const char* name;
        bool fileBefore;        // settings to be checked again; none when false
        bool throughLink;       // the settings file is a link to getNamedFile()
        Replaced how;
        std::string replacement;
    };

    const Case cases[] = {
        { "notes renamed over the settings",            true,  false, Replaced::renamedOver,         kNotes },
        { "notes put where there was no file",          false, false, Replaced::renamedOver,         kNotes },
        { "another host's settings renamed over them",  true,  false, Replaced::renamedOver,         settingsText() },
        { "the settings edited in place",               true,  false, Replaced::writtenInPlace,      settingsText ("<!-- mine -->\n") },
        { "the file the link names replaced",           true,  true,  Replaced::renamedOver,         kNotes },
        { "the link turned to another file",            true,  true,  Replaced::linkTurnedElsewhere, kNotes },
    };

    FeedServer::Answer slowAnswer { 200, kFetchedFeed };
    slowAnswer.delayMs = 2000;
    FeedServer server (slowAnswer);
    size_t requests = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        handedOver.clear();
        const auto path = getUpdateSettingsFile();
        const auto fileRead = c.throughLink ? getNamedFile() : path;
        auto replaced = fileRead;

        if (c.fileBefore)
            writeBytes (fileRead, settingsText());

        if (c.throughLink)
            makeLink (path, getNamedFile().getFullPathName().toStdString());

        openAndClose (makeChecker (server.getAddress(), kADayLater), [&]
        {
            ASSERT_TRUE (server.waitForRequests (++requests));

            switch (c.how)
            {
                case Replaced::renamedOver:    renameIntoPlace (fileRead, c.replacement); break;
                case Replaced::writtenInPlace: writeBytes (fileRead, c.replacement); break;
                case Replaced::linkTurnedElsewhere:
                    replaced = getDotfiles().getChildFile ("other.settings");
                    writeBytes (replaced, c.replacement);
                    makeLink (path.getSiblingFile ("new-link"), replaced.getFullPathName().toStdString());
                    ASSERT_TRUE (path.getSiblingFile ("new-link").moveFileTo (path));
                    break;
            }
        });

        expectHandedOver ("1.3.0", "https://127.0.0.1/fetched");
        EXPECT_EQ (readBytes (replaced), c.replacement);

        if (replaced != fileRead)
        {
            EXPECT_EQ (readBytes (fileRead), settingsText()) << "the file read, no longer named";
        }

        EXPECT_EQ (namesIn (path.getParentDirectory()).joinIntoString (" "), "Tavelune.settings") << "nothing left behind";
        EXPECT_EQ (namesIn (getDotfiles()).size(), c.throughLink ? (replaced != fileRead ? 2 : 1) : 0);

        // The next opening reads what stands there: settings are used, notes set aside.
        EXPECT_EQ (openAndCloseUsingSettings(), c.replacement != kNotes);

        path.getParentDirectory().deleteRecursively();
        getDotfiles().deleteRecursively();
    }
}

// Two checkers read the same file that holds no settings, and the other one sets it aside first and
// saves its answer: this checker leaves that file where it is.
TEST_F (SettingsFileSaving, OnlyTheFileReadIsSetAside)
{
    const auto path = getUpdateSettingsFile();
    const auto othersSettings = settingsText();
    writeBytes (path, kNotes);

    beforeNextSetAside = [&]
    {
        ASSERT_TRUE (path.moveFileTo (getSetAsideFile (1)));
        renameIntoPlace (path, othersSettings);
    };

    FeedServer server ({ 200, kFetchedFeed });
    openAndClose (makeChecker (server.getAddress()));
    EXPECT_TRUE (beforeNextSetAside == nullptr) << "the checker went to set the file aside";

    EXPECT_EQ (readBytes (path), othersSettings);
    EXPECT_EQ (readBytes (getSetAsideFile (1)), kNotes);
    EXPECT_EQ (namesIn (path.getParentDirectory()).joinIntoString (" "), "Tavelune.settings Tavelune.settings.set-aside-1");
    EXPECT_TRUE (openAndCloseUsingSettings()) << "the next opening reads the other checker's settings";
}

// A dotfile manager keeps the settings file as a link into its own folder. Every save goes to the
// file the link names, in the end, and the link stays as it was.
TEST_F (SettingsFileSaving, ALinkIsFollowedAndKept)
{
    const auto absoluteLink = getNamedFile().getFullPathName().toStdString();
    const auto relativeLink = "../../dotfiles/current.settings"; // to a relative link to getNamedFile()

    struct Case
    {
        const char* name;
        std::string link;
        std::optional<std::string> named;   // what the named file holds; nothing when it is not there
        bool setAsideNamesTaken;
    };

    const Case cases[] = {
        { "a link to a settings file",                        absoluteLink, settingsText(), false },
        { "a link to a link, both relative",                  relativeLink, settingsText(), false },
        { "a link to a file that holds no settings",          absoluteLink, kNotes,         false },
        { "a link to a file not there yet",                   absoluteLink, std::nullopt,   false },
        { "a link to a file not there yet, no set-aside name free", absoluteLink, std::nullopt, true },
    };

    const auto path = getUpdateSettingsFile();
    FeedServer server ({ 200, kFetchedFeed });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (getDotfiles().createDirectory());
        makeLink (getDotfiles().getChildFile ("current.settings"), "Tavelune.settings");
        makeLink (path, c.link);

        if (c.named.has_value())
            writeBytes (getNamedFile(), *c.named);

        if (c.setAsideNamesTaken)
            takeEverySetAsideName();

        handedOver.clear();
        openAndClose (makeChecker (server.getAddress(), kADayLater));

        expectHandedOver ("1.3.0", "https://127.0.0.1/fetched");
        EXPECT_EQ (readLink (path), c.link) << "the link stays";
        EXPECT_EQ (readUpdateSettings (getNamedFile())["lastSeenVersion"], "1.3.0") << "saved through the link";
        EXPECT_FALSE (readLink (getNamedFile()).has_value()) << "the named file is a file";

        if (c.named == kNotes)
        {
            EXPECT_EQ (readBytes (getSetAsideFile (1, getNamedFile())), kNotes) << "set aside beside the named file";
        }

        EXPECT_EQ (namesIn (path.getParentDirectory()).size(), c.setAsideNamesTaken ? kSetAsideNames + 1 : 1);
        EXPECT_EQ (namesIn (getDotfiles()).size(), c.named == kNotes ? 3 : 2);

        path.getParentDirectory().deleteRecursively();
        getDotfiles().deleteRecursively();
    }
}

TEST_F (SettingsFileSaving, ASaveKeepsThePermissionBits)
{
    const auto umaskNow = ::umask (0);
    ::umask (umaskNow);

    struct Case { const char* name; bool throughLink; std::optional<mode_t> before; mode_t after; };
    const Case cases[] = {
        { "0600",                 false, 0600,         0600 },
        { "0640",                 false, 0640,         0640 },
        { "0604",                 false, 0604,         0604 },
        { "0600, through a link", true,  0600,         0600 },
        // As JUCE makes a file, and the user's umask lets it be.
        { "a new file",           false, std::nullopt, (mode_t) (0644 & ~umaskNow) },
    };

    FeedServer server ({ 200, kFetchedFeed });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto path = getUpdateSettingsFile();
        const auto file = c.throughLink ? getNamedFile() : path;

        if (c.before.has_value())
        {
            writeBytes (file, settingsText());
            ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), *c.before), 0);
        }

        if (c.throughLink)
            makeLink (path, getNamedFile().getFullPathName().toStdString());

        openAndClose (makeChecker (server.getAddress(), kADayLater));

        EXPECT_EQ (readUpdateSettings (file)["lastSeenVersion"], "1.3.0") << "saved";
        EXPECT_EQ (permissionsOf (file), octal (c.after));

        path.getParentDirectory().deleteRecursively();
        getDotfiles().deleteRecursively();
    }
}

// JUCE writes every character beyond ASCII as a character reference: "é", two bytes in UTF-8, as
// the six of "&#233;". A save whose file would be too large to read again writes nothing, so the
// next opening still finds the user's file as it was, and does not set it aside.
TEST_F (SettingsFileSaving, ASaveThatWouldPassTheSizeLimitLeavesTheFileAsItWas)
{
    const auto path = getUpdateSettingsFile();
    const auto original = settingsText (R"(  <VALUE name="note" val=")"
                                        + juce::String::repeatedString ("\xc3\xa9", 2500).toStdString() + "\"/>\n");
    ASSERT_LE (original.size(), 8192u);
    writeBytes (path, original);

    FeedServer server ({ 200, kFetchedFeed });

    for (const auto now : { kADayLater, kADayLater + kHourMs })
    {
        handedOver.clear();
        openAndClose (makeChecker (server.getAddress(), now));

        expectHandedOver ("1.3.0", "https://127.0.0.1/fetched");
        EXPECT_TRUE (readBytes (path) == original) << "the file as it was"; // not printed: 5 KB
        EXPECT_FALSE (getSetAsideFile (1).exists());
    }

    EXPECT_EQ (server.getRequests().size(), 2u) << "the answer was not remembered";
}

// A save is written whole under another name and then put in place: another program reading the
// file meanwhile finds the file before the save or the one after it, never part of one.
TEST_F (SettingsFileSaving, AReaderBesideTheSavesSeesOnlyWholeFiles)
{
    constexpr int kSaves = 500;
    const auto path = getUpdateSettingsFile();

    UpdateSettingsFiles files (makeUpdateSettingsOptions());
    auto* settings = files.getUserSettings();
    ASSERT_NE (settings, nullptr);

    // Two files of very different sizes, as the saves write them.
    const juce::String notes[] = { "short", juce::String::repeatedString ("long ", 1200) };
    std::string wholeFiles[2];

    for (int i = 0; i < 2; ++i)
    {
        settings->setValue ("note", notes[i]);
        ASSERT_TRUE (settings->saveIfNeeded());
        wholeFiles[i] = readBytes (path);
    }

    std::atomic<bool> saving { true };
    std::atomic<int> reads { 0 }, partReads { 0 };

    std::thread reader ([&]
    {
        while (saving)
        {
            const auto bytes = readBytes (path);
            ++reads;

            if (bytes != wholeFiles[0] && bytes != wholeFiles[1])
                ++partReads;
        }
    });

    for (int i = 0; i < kSaves; ++i)
    {
        settings->setValue ("note", notes[i % 2]);
        EXPECT_TRUE (settings->saveIfNeeded());
    }

    saving = false;
    reader.join();

    EXPECT_EQ (partReads, 0) << "of " << reads << " reads";
    EXPECT_GT (reads, 0);
}
