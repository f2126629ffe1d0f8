#include "StopSignals.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace
{
struct StopSignal
{
    int number;
    const char* name;
};

const StopSignal kStopSignals[] = { { SIGINT, "SIGINT" }, { SIGTERM, "SIGTERM" }, { SIGHUP, "SIGHUP" }, { SIGPIPE, "SIGPIPE" } };

// How long a command has to stop by itself once a signal has come, before the watchdog ends it.
constexpr std::chrono::milliseconds kLongestOwnStop { 500 };

constexpr int kShellExitForSignal = 128;

std::atomic<int> firstSignal { 0 };
std::atomic<bool> stopReported { false };
int watchdogWakeUp[2] = { -1, -1 };
const char* toolName = "";

// Which stop signals the process started with ignored. Looked at while the program's statics are
// made, before main() and so before JUCE installs its SIGINT handler.
struct StartingDispositions
{
    bool ignored[std::size (kStopSignals)] {};

    StartingDispositions()
    {
        for (size_t i = 0; i < std::size (kStopSignals); ++i)
        {
            struct sigaction current {};
            ignored[i] = ::sigaction (kStopSignals[i].number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
        }
    }
};

const StartingDispositions startingDispositions;

const char* nameOf (int signalNumber)
{
    for (const auto& stopSignal : kStopSignals)
        if (stopSignal.number == signalNumber)
            return stopSignal.name;

    return "a signal";
}

// The paths the watchdog removes. Never destroyed: the watchdog may need it while the process exits.
struct Registry
{
    std::recursive_mutex lock;
    std::map<juce::uint64, std::pair<std::string, RemovedOnStop::Kind>> paths;
    juce::uint64 nextId = 1;
};

Registry& registry()
{
    static auto& instance = *new Registry;
    return instance;
}

void onStopSignal (int signalNumber)
{
    const auto savedErrno = errno;
    int none = 0;

    if (firstSignal.compare_exchange_strong (none, signalNumber))
    {
        const char wakeUp = 1;
        [[maybe_unused]] const auto written = ::write (watchdogWakeUp[1], &wakeUp, 1);
    }

    errno = savedErrno;
}

[[noreturn]] void endProcess (int signalNumber)
{
    auto& paths = registry();
    paths.lock.lock(); // kept: nothing takes an output's place any more

    for (const auto& [id, entry] : paths.paths)
    {
        std::error_code ignored;

        if (entry.second == RemovedOnStop::Kind::folder)
            std::filesystem::remove_all (entry.first, ignored);
        else
            std::filesystem::remove (entry.first, ignored);
    }

    if (! stopReported.exchange (true))
    {
        const auto line = std::string (toolName) + ": stopped by " + nameOf (signalNumber) + "\n";
        [[maybe_unused]] const auto written = ::write (STDERR_FILENO, line.data(), line.size());
    }

    ::_exit (kShellExitForSignal + signalNumber);
}

void watch()
{
    char wakeUp = 0;
    ssize_t got = 0;

    do
        got = ::read (watchdogWakeUp[0], &wakeUp, 1);
    while (got < 0 && errno == EINTR);

    if (got != 1)
        return;

    std::this_thread::sleep_for (kLongestOwnStop);
    endProcess (firstSignal.load());
}
} // namespace

Stopped::Stopped (int signalNumber)
    : ToolError (juce::String ("stopped by ") + nameOf (signalNumber), kShellExitForSignal + signalNumber)
{
}

void catchStopSignals (const char* name)
{
    toolName = name;

    if (::pipe2 (watchdogWakeUp, O_CLOEXEC) == 0)
        std::thread (watch).detach();

    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset (&action.sa_mask);
    // Interrupted calls go on: the command stops where it looks at the flag, the watchdog where it
    // does not get there.
    action.sa_flags = SA_RESTART;

    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset (&ignore.sa_mask);

    for (size_t i = 0; i < std::size (kStopSignals); ++i)
        ::sigaction (kStopSignals[i].number, startingDispositions.ignored[i] ? &ignore : &action, nullptr);
}

void stopIfAsked()
{
    if (const auto signalNumber = firstSignal.load(); signalNumber != 0)
        throw Stopped (signalNumber);
}

void reportStop (const Stopped& stop)
{
    if (! stopReported.exchange (true))
        std::cerr << toolName << ": " << stop.what() << std::endl;
}

void unlessStopped (const std::function<void()>& act)
{
    const std::lock_guard<std::recursive_mutex> guard (registry().lock);
    stopIfAsked();
    act();
}

RemovedOnStop::RemovedOnStop (const juce::File& path, Kind kind)
{
    auto& paths = registry();
    const std::lock_guard<std::recursive_mutex> guard (paths.lock);
    id = paths.nextId++;
    paths.paths[id] = { path.getFullPathName().toStdString(), kind };
}

RemovedOnStop::~RemovedOnStop()
{
    release();
}

void RemovedOnStop::release()
{
    auto& paths = registry();
    const std::lock_guard<std::recursive_mutex> guard (paths.lock);
    paths.paths.erase (id);
}
