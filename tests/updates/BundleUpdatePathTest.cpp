// The update path through the built Tavelune.vst3, loaded as a host loads it by a program that
// links neither JUCE nor libcurl (only the VST3 interfaces and libdl): the bundle brings its own
// libcurl. The window is the editor view the host asks the controller for; closing it is the host
// releasing that view, and the host may then unload the bundle at once.
//
// Built with the default web server (a name), it holds that name's look-up and checks that a
// window closed during the look-up leaves nothing behind that the unload breaks. Built with
// -DTAVELUNE_WEB_HOST=127.0.0.1:<port>, it serves the feed on that port instead, hostile answers
// and stalls included. Hostile settings files are checked either way.
#include "support/FileBytes.h"
#include "support/StalledLookUp.h"
#include "support/WaitUntil.h"
#include "updates/FeedServer.h"
#include "vst3/Vst3PluginHost.h"

#include <pluginterfaces/gui/iplugview.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <memory>
#include <thread>

using namespace vst3test;

namespace
{
constexpr double kMaxCloseMs = 3000.0;
constexpr auto kFetchTimeout = std::chrono::seconds (20);
constexpr auto kTimeToStartConnecting = std::chrono::milliseconds (500);

const std::string kWebHost = TAVELUNE_WEB_HOST;
const std::string kLibcurl = "libcurl.so.4";

// A bundle built for a feed on this machine names "127.0.0.1:<port>" as its web server; 0 otherwise.
int getFeedPort()
{
    const std::string prefix = "127.0.0.1:";
    return kWebHost.rfind (prefix, 0) == 0 ? std::stoi (kWebHost.substr (prefix.size())) : 0;
}

std::filesystem::path getSettingsFile()
{
    return std::filesystem::path (std::getenv ("HOME")) / ".config/Quillmere Audio/Tavelune.settings";
}

std::filesystem::path getSetAsideFile()
{
    return getSettingsFile().string() + ".set-aside-1";
}

bool isLoaded (const std::string& library)
{
    auto* handle = ::dlopen (library.c_str(), RTLD_NOW | RTLD_NOLOAD);

    if (handle != nullptr)
        ::dlclose (handle);

    return handle != nullptr;
}

int countThreads()
{
    const std::filesystem::directory_iterator tasks ("/proc/self/task");
    return (int) std::distance (begin (tasks), end (tasks));
}

constexpr long long kHourMs = 3'600'000;
constexpr long long kDayMs = 24 * kHourMs;
const std::string kByteOrderMark = "\xef\xbb\xbf";

long long millisecondsSince1970()
{
    return std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::system_clock::now().time_since_epoch()).count();
}

// A settings file as JUCE writes one, remembering the answer 1.1.0 from this time.
std::string settingsText (long long lastUpdateCheck)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>)" "\n\n<PROPERTIES>\n"
           R"(  <VALUE name="lastUpdateCheck" val=")" + std::to_string (lastUpdateCheck) + "\"/>\n"
           R"(  <VALUE name="lastSeenVersion" val="1.1.0"/>)" "\n</PROPERTIES>\n";
}

std::string repeated (const std::string& text, int times)
{
    std::string result;

    for (int i = 0; i < times; ++i)
        result += text;

    return result;
}

// No look-up of the web server reaches a name server; a fetch, if any, is closed while it waits.
std::unique_ptr<StalledLookUp> holdLookUps()
{
    return getFeedPort() == 0 ? std::make_unique<StalledLookUp> (kWebHost) : nullptr;
}

template <typename Step>
double millisecondsOf (Step step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

void report (const std::string& what, double openingMs, double closingMs)
{
    std::cout << "    " << what << ": opening " << openingMs << " ms, closing " << closingMs << " ms" << std::endl;
}

// The bundle loaded, one plug-in instance made, and its window opened; destroying it closes the
// window if still open and unloads the bundle.
class LoadedBundle
{
public:
    LoadedBundle()
        : factory (module.createFactory()),
          instance (std::make_unique<PluginInstance> (*factory))
    {
        openingMs = millisecondsOf ([this] { view = owned (instance->controller->createView (Vst::ViewType::kEditor)); });
        EXPECT_NE (view, nullptr);
    }

    ~LoadedBundle()
    {
        view = nullptr;
        instance.reset();
        factory = nullptr;
    }

    double closeWindow()
    {
        const auto closingMs = millisecondsOf ([this] { view = nullptr; });
        EXPECT_LE (closingMs, kMaxCloseMs);
        return closingMs;
    }

    double openingMs = 0;

private:
    Vst3Module module;
    IPtr<IPluginFactory> factory;
    std::unique_ptr<PluginInstance> instance;
    IPtr<IPlugView> view;
};

class BundleUpdatePath : public ::testing::Test
{
protected:
    void SetUp() override { std::filesystem::remove_all (getSettingsFile().parent_path()); }

    void TearDown() override { std::filesystem::remove_all (getSettingsFile().parent_path()); }

    // Opens the window, runs the step while it is open, closes it (reporting the times) and
    // unloads the bundle. When the check should end by itself, first waits until a thread has
    // ended since the window opened: the checker's, which Linux leaves nameless (its name is too
    // long), hence the counting. Gives up without closing when none ends: the close would wait for
    // the check for ever.
    template <typename WhileOpen>
    void openAndClose (const std::string& what, WhileOpen whileOpen, bool checkShouldEnd = false)
    {
        auto bundle = std::make_unique<LoadedBundle>();
        const auto threadsWithChecker = countThreads();
        whileOpen();

        if (checkShouldEnd && ! waitUntil ([&] { return countThreads() < threadsWithChecker; }, kFetchTimeout))
        {
            ADD_FAILURE() << "the update check did not end";
            bundle.release();
            return;
        }

        const auto closingMs = bundle->closeWindow();
        report (what, bundle->openingMs, closingMs);
        bundle.reset();
        EXPECT_FALSE (isLoaded (Vst3Module::binaryPath())) << "the bundle is unloaded";
    }
};
} // namespace

TEST_F (BundleUpdatePath, ClosingDuringANameLookUpThenUnloadingTheBundle)
{
    if (getFeedPort() != 0)
        GTEST_SKIP() << "this bundle's web server is an address: nothing to look up";

    StalledLookUp lookUp (kWebHost);
    openAndClose ("name look-up never answers", [&] { ASSERT_TRUE (lookUp.waitForLookUp (kFetchTimeout)); });

    // libcurl's resolver thread still waits in getaddrinfo. Once released, it returns into libcurl,
    // which must still be there although the bundle that brought it is gone.
    EXPECT_TRUE (isLoaded (kLibcurl));
    const auto threadsBefore = countThreads();
    lookUp.release();
    EXPECT_TRUE (waitUntil ([&] { return countThreads() < threadsBefore; }, kFetchTimeout)) << "the resolver thread ended";
}

TEST_F (BundleUpdatePath, HostileSettingsFilesAreSetAside)
{
    struct Case { const char* name; std::string bytes; };
    const Case cases[] = {
        { "settings file: looping value",           R"(<PROPERTIES><VALUE name="x"><a><?p?>t</a></VALUE></PROPERTIES>)" },
        { "settings file: deep nesting",            "<PROPERTIES><VALUE name=\"x\">" + repeated ("<a>", 100'000) + "</VALUE></PROPERTIES>" },
        { "settings file: bytes that are no UTF-8", "<PROPERTIES><VALUE name=\"x\" val=\"\xff\xfe\"/></PROPERTIES>" },
        // JUCE turns the element back into text when it reads the file, and crashes doing so.
        { "settings file: element after text",      R"(<?xml version="1.0" encoding="UTF-8"?>)"
                                                    R"(<PROPERTIES><VALUE name="lastSeenVersion"><b>x<c><d/></c></b></VALUE></PROPERTIES>)" },
        // Saved, the same markup in its escaped form would become that element.
        { "settings file: element after text, escaped", R"(<?xml version="1.0" encoding="UTF-8"?>)"
                                                    R"(<PROPERTIES><VALUE name="x" val="&lt;b&gt;x&lt;c&gt;&lt;d/&gt;&lt;/c&gt;&lt;/b&gt;"/></PROPERTIES>)" },
        { "settings file: no settings at all",      "my notes: keep me" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        writeFileBytes (getSettingsFile(), c.bytes);

        const auto lookUp = holdLookUps();
        openAndClose (c.name, [] {});

        EXPECT_EQ (readFileBytes (getSetAsideFile()), c.bytes);
        std::filesystem::remove (getSetAsideFile());
        std::filesystem::remove (getSettingsFile());
    }
}

// JUCE's own reader skips a UTF-8 byte-order mark before the file, and so does the checker: such a
// file is used as it is.
TEST_F (BundleUpdatePath, ASettingsFileWithAByteOrderMarkIsUsed)
{
    const auto bytes = kByteOrderMark + settingsText (millisecondsSince1970() - kHourMs);
    writeFileBytes (getSettingsFile(), bytes);

    const auto lookUp = holdLookUps();
    openAndClose ("settings file with a byte-order mark", [] {});

    EXPECT_FALSE (std::filesystem::exists (getSetAsideFile()));
    EXPECT_EQ (readFileBytes (getSettingsFile()), bytes);
}

// A save goes to the file a link names, with that file's permission bits, and leaves alone a file
// that another program has put in place while the feed was on its way.
TEST_F (BundleUpdatePath, ASaveKeepsTheUsersFile)
{
    if (getFeedPort() == 0)
        GTEST_SKIP() << "build the bundle with -DTAVELUNE_WEB_HOST=127.0.0.1:<port> for these";

    const auto dayOld = settingsText (millisecondsSince1970() - 2 * kDayMs);
    const auto namedFile = std::filesystem::path (std::getenv ("HOME")) / "dotfiles/Tavelune.settings";
    const std::string notes = "my notes: keep me";

    {
        SCOPED_TRACE ("a file of mode 0600 behind a link");
        writeFileBytes (namedFile, dayOld);
        std::filesystem::permissions (namedFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        std::filesystem::create_directories (getSettingsFile().parent_path());
        std::filesystem::create_symlink (namedFile, getSettingsFile());
        FeedServer server ({ 200, R"({"version": "1.3.0"})", 0, {}, FeedServer::Certificate::trusted, false, {}, getFeedPort() });

        openAndClose ("saved through a link", [&] { ASSERT_TRUE (server.waitForRequests (1)); }, true);

        EXPECT_TRUE (std::filesystem::is_symlink (getSettingsFile()));
        EXPECT_NE (readFileBytes (namedFile).find (R"(val="1.3.0")"), std::string::npos) << "saved";
        EXPECT_EQ (std::filesystem::status (namedFile).permissions() & std::filesystem::perms::all,
                   std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        std::filesystem::remove_all (namedFile.parent_path());
        std::filesystem::remove (getSettingsFile());
    }

    {
        SCOPED_TRACE ("notes put in place during the fetch");
        writeFileBytes (getSettingsFile(), dayOld);
        FeedServer::Answer slowAnswer { 200, R"({"version": "1.3.0"})", 0, {}, FeedServer::Certificate::trusted, false, {}, getFeedPort() };
        slowAnswer.delayMs = 2000;
        FeedServer server (slowAnswer);

        openAndClose ("settings file replaced during the fetch", [&]
        {
            ASSERT_TRUE (server.waitForRequests (1));
            const auto newFile = getSettingsFile().string() + ".new";
            writeFileBytes (newFile, notes);
            std::filesystem::rename (newFile, getSettingsFile());
        }, true);

        EXPECT_EQ (readFileBytes (getSettingsFile()), notes);
        EXPECT_EQ (std::distance (std::filesystem::directory_iterator (getSettingsFile().parent_path()),
                                  std::filesystem::directory_iterator()), 1) << "nothing left behind";
    }
}

TEST_F (BundleUpdatePath, HostileFeedAnswers)
{
    if (getFeedPort() == 0)
        GTEST_SKIP() << "build the bundle with -DTAVELUNE_WEB_HOST=127.0.0.1:<port> for these";

    struct Case { const char* name; std::string body; bool stored; };
    const Case cases[] = {
        { "feed: a newer version",           R"({"version": "1.2.0", "url": "https://127.0.0.1/dl"})",                   true },
        { "feed: looping address",           R"({"version":"1.2","url":"<a><?p?>t</a>"})",                              false },
        { "feed: markup version",            R"({"version": "<b>1.2.0</b>"})",                                           false },
        { "feed: instruction after text",    R"({"version": "1.2.0<?p?>"})",                                             true },  // no markup: kept as received
        { "feed: nested 60 KB deep",         R"({"version": "1.2.0", "url": ")" + repeated ("<a>", 8000) + repeated ("</a>", 8000) + R"("})", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FeedServer server ({ 200, c.body, 0, {}, FeedServer::Certificate::trusted, false, {}, getFeedPort() });

        openAndClose (c.name, [&] { ASSERT_TRUE (server.waitForRequests (1)); }, true);

        EXPECT_EQ (std::filesystem::exists (getSettingsFile()), c.stored);
        std::filesystem::remove (getSettingsFile());
    }
}

TEST_F (BundleUpdatePath, ClosingWhileTheServerHoldsTheFetch)
{
    if (getFeedPort() == 0)
        GTEST_SKIP() << "build the bundle with -DTAVELUNE_WEB_HOST=127.0.0.1:<port> for these";

    struct Case { const char* name; const char* stall; };
    const Case cases[] = {
        { "connection never completes",       "connect" },
        { "server never starts TLS",          "handshake" },
        { "server never answers the request", "response" },
        { "body stalls half way",             "body" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FeedServer server ({ 200, R"({"version": "1.2.0"})" + std::string (4096, ' '), 0, c.stall,
                             FeedServer::Certificate::trusted, false, {}, getFeedPort() });

        openAndClose (c.name, [&]
        {
            if (std::string (c.stall) == "connect")
                std::this_thread::sleep_for (kTimeToStartConnecting);
            else
                ASSERT_TRUE (server.waitForRequests (1));
        });

        EXPECT_FALSE (std::filesystem::exists (getSettingsFile()));
    }
}

int main (int argc, char** argv)
{
    if (isLoaded (kLibcurl))
    {
        std::cerr << "This loader must not bring libcurl itself: the bundle's has to be the only one.\n";
        return 1;
    }

    // Held as a host with a window of its own holds it. fontconfig keeps caches for the life of
    // the process, which an unload along with the bundle would leave unreachable: the leak checker
    // would report fontconfig, not the update path.
    if (::dlopen ("libfontconfig.so.1", RTLD_NOW) == nullptr)
        return 1;

    // A home folder of the program's own: the bundle's settings file lands there.
    char homeTemplate[] = "/tmp/tavelune-bundle-home-XXXXXX";

    if (::mkdtemp (homeTemplate) == nullptr)
        return 1;

    ::setenv ("HOME", homeTemplate, 1);
    ::testing::InitGoogleTest (&argc, argv);
    const auto result = RUN_ALL_TESTS();
    std::filesystem::remove_all (homeTemplate);
    return result;
}
