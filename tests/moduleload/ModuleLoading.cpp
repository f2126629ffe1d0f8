#include "moduleload/ModuleLoading.h"

#include "vst3/Vst3PluginHost.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <thread>

namespace moduleloadtest
{
namespace
{
constexpr unsigned kWatchdogSeconds = 20;
constexpr std::chrono::milliseconds kSettlingTime { 200 };

// A plain array, because the signal handler may only read memory. The array is zero-initialised
// and strncpy writes at most 255 bytes, so the last byte always ends the string. Longer names are
// cut short.
char caseLoading[256];

// Uses only write and _exit, which may be called from a signal handler. _exit ends the process
// without running destructors or atexit handlers, so an unfinished load is not unwound.
void onLoadThatDoesNotReturn (int)
{
    const char message[] = "\nThe module's load has not returned by the watchdog's limit: ";
    [[maybe_unused]] auto written = ::write (STDERR_FILENO, message, sizeof (message) - 1);
    written = ::write (STDERR_FILENO, caseLoading, std::strlen (caseLoading));
    written = ::write (STDERR_FILENO, "\n", 1);
    ::_exit (1);
}

long entriesIn (const char* folder)
{
    // Each thread is one entry under /proc/self/task and each open descriptor one under
    // /proc/self/fd. The iterator's own descriptor shows in both counts, so it cancels out.
    return (long) std::distance (std::filesystem::directory_iterator (folder), std::filesystem::directory_iterator());
}
} // namespace

void loadAndUseModule()
{
    vst3test::Vst3Module module;
    auto factory = module.createFactory();
    Steinberg::PClassInfo info {};
    ASSERT_EQ (factory->getClassInfo (0, &info), Steinberg::kResultOk);
    EXPECT_STREQ (info.name, "Tavelune");
}

LoadOutcome measureLoad (const std::string& caseName)
{
    const auto threadsBefore = entriesIn ("/proc/self/task");
    const auto descriptorsBefore = entriesIn ("/proc/self/fd");

    std::strncpy (caseLoading, caseName.c_str(), sizeof (caseLoading) - 1);
    const auto previousHandler = ::signal (SIGALRM, onLoadThatDoesNotReturn);
    ::alarm (kWatchdogSeconds);
    const auto start = std::chrono::steady_clock::now();
    loadAndUseModule();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    ::alarm (0);
    ::signal (SIGALRM, previousHandler);

    // Gives threads or descriptors that end shortly after the load returns time to go before the
    // second count.
    std::this_thread::sleep_for (kSettlingTime);
    return { took.count(), entriesIn ("/proc/self/task") - threadsBefore,
             entriesIn ("/proc/self/fd") - descriptorsBefore };
}

bool startsWithSetUpRequest (const std::string& bytes)
{
    // A set-up request starts with 'l' or 'B' for the byte order, an unused byte, then major
    // version 11 as 16 bits in that order. For example, a little-endian client starts with 'l', 0,
    // 11, 0. The full header is 12 bytes.
    return bytes.size() >= 12 && ((bytes[0] == 'l' && bytes[2] == 11 && bytes[3] == 0)
                                  || (bytes[0] == 'B' && bytes[2] == 0 && bytes[3] == 11));
}
} // namespace moduleloadtest
