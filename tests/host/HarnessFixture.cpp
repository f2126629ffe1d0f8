/*
 * Runs the host harness tool as a child process and gives the host tests their file helpers.
 * runHarness runs it to the end through juce::ChildProcess. StartedHarness spawns it with
 * posix_spawn, with stdout and stderr sent into one pipe whose read end it keeps. A test reads
 * until a text appears, signals it, then calls finish for the rest and the exit status; the
 * destructor kills and reaps a child that finish did not wait for. The other functions write and
 * read WAV files, describe a folder's entries and make fifos, sockets and links.
 */
#include "tests/host/HarnessFixture.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <vector>

// Handed to posix_spawn so the harness runs with this process's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace
{
// Two minutes, the longest runHarness waits for the harness to end after its output closes.
constexpr int kHarnessTimeoutMs = 120000;
}

HarnessRun runHarness (const juce::StringArray& args)
{
    juce::StringArray command { TAVELUNE_HOST_TOOL };
    command.addArray (args);

    juce::ChildProcess process;
    if (! process.start (command))
        return { -1, "could not start" };

    // The output is drained before waiting, since a child writing more than the pipe holds would
    // stall while nothing reads it.
    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (kHarnessTimeoutMs);
    return { (int) process.getExitCode(), output };
}

// Only lines that start with the prefix count; a line holding it further in is not an error line.
juce::StringArray errorLinesOf (const juce::String& output)
{
    juce::StringArray lines;
    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.startsWith ("tavelune-host: "))
            lines.add (line);
    return lines;
}

// If pipe fails, both descriptors stay -1: waitForOutput then returns false and finish reports
// that it could not wait.
StartedHarness::StartedHarness (const juce::StringArray& args)
{
    int ends[2];
    if (::pipe (ends) != 0)
        return;

    // words owns the strings whose buffers argv points into, so it must outlive the spawn; argv
    // ends with nullptr as posix_spawn requires.
    std::vector<std::string> words { TAVELUNE_HOST_TOOL };
    for (const auto& arg : args)
        words.push_back (arg.toStdString());

    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back (word.data());
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // Both streams go to the one write end, so the output holds them interleaved in the order the
    // harness wrote them.
    posix_spawn_file_actions_adddup2 (&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2 (&actions, ends[1], STDERR_FILENO);
    // The child drops its copy of the read end, so only this process holds it.
    posix_spawn_file_actions_addclose (&actions, ends[0]);

    // The harness gets both signals as a shell's foreground job would, whatever this process ignores.
    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    sigset_t defaults;
    sigemptyset (&defaults);
    sigaddset (&defaults, SIGINT);
    sigaddset (&defaults, SIGTERM);
    posix_spawnattr_setsigdefault (&attributes, &defaults);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    // posix_spawn takes argv[0] as a path and searches no PATH; on failure processId stays -1 and
    // nothing else changes.
    if (::posix_spawn (&pid, argv[0], &actions, &attributes, argv.data(), environ) == 0)
        processId = pid;

    // The parent then closes its write end so that read sees end of file once the harness and its
    // copies exit; with it open, readSome would block forever.
    posix_spawnattr_destroy (&attributes);
    posix_spawn_file_actions_destroy (&actions);
    ::close (ends[1]);
    pipeFromHarness = ends[0];
}

// processId is -1 after finish, so only a harness nobody waited for is killed and reaped here,
// leaving no zombie.
StartedHarness::~StartedHarness()
{
    if (processId > 0)
    {
        ::kill (processId, SIGKILL);
        ::waitpid (processId, nullptr, 0);
    }

    if (pipeFromHarness >= 0)
        ::close (pipeFromHarness);
}

// One blocking read of up to 4096 bytes; false on end of file or on an error.
bool StartedHarness::readSome()
{
    char chunk[4096];
    const auto got = ::read (pipeFromHarness, chunk, sizeof (chunk));

    if (got <= 0)
        return false;

    output += juce::String::fromUTF8 (chunk, (int) got);
    return true;
}

// Text already gathered counts, so a second wait for it returns at once; there is no timeout, only
// end of file stops it.
bool StartedHarness::waitForOutput (const juce::String& text)
{
    while (! output.contains (text))
        if (pipeFromHarness < 0 || ! readSome())
            return false;

    return true;
}

// The check matters: kill with 0 or -1 would signal this process's group or every process it may
// reach.
void StartedHarness::sendSignal (int signalNumber) const
{
    if (processId > 0)
        ::kill (processId, signalNumber);
}

// Reads to end of file before waiting, then marks the child as reaped so the destructor leaves it
// alone.
HarnessRun StartedHarness::finish()
{
    while (pipeFromHarness >= 0 && readSome()) {}

    int status = 0;
    const auto waited = processId > 0 && ::waitpid (processId, &status, 0) == processId;
    processId = -1;

    if (! waited)
        return { -1, output + "\n(could not wait for the harness)" };

    // A signalled end gives -1 with its number noted, e.g. "(ended by signal 9)" after SIGKILL.
    if (WIFSIGNALED (status))
        return { -1, output + "\n(ended by signal " + juce::String (WTERMSIG (status)) + ")" };

    return { WEXITSTATUS (status), output };
}

// Keyed by file name, so two snapshots compare the same whatever the listing order; symlink_status
// describes a link itself, not what it points to, and a folder only by its count of entries.
std::map<std::string, std::string> folderContents (const juce::File& folder)
{
    std::map<std::string, std::string> contents;
    std::error_code error;

    for (const auto& entry : fs::directory_iterator (folder.getFullPathName().toStdString(), error))
    {
        const auto& path = entry.path();
        const auto status = fs::symlink_status (path);
        auto& description = contents[path.filename().string()];

        switch (status.type())
        {
            // A hard link shows here as a file with the same bytes as its target.
            case fs::file_type::regular:   description = "file " + readFileBytes (path); break;
            case fs::file_type::directory: description = "folder " + std::to_string (std::distance (fs::directory_iterator (path), {})); break;
            case fs::file_type::symlink:   description = "link to " + fs::read_symlink (path).string(); break;
            case fs::file_type::fifo:      description = "fifo"; break;
            case fs::file_type::socket:    description = "socket"; break;
            default:                       description = "other"; break;
        }
    }

    return contents;
}

// numSamples truncates, e.g. 0.5 s at 48000 gives 24000; every channel gets the same samples.
juce::File writeSine (const juce::File& file, int channels, double seconds, double rate, int bits)
{
    const auto numSamples = (int) (seconds * rate);
    juce::AudioBuffer<float> buffer (channels, numSamples);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, 0.5f * std::sin (juce::MathConstants<float>::twoPi * 440.0f * (float) i / (float) rate));

    juce::WavAudioFormat wav;
    auto stream = file.createOutputStream();
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, (unsigned) channels, bits, {}, 0));
    // The writer took the stream over, so the unique_ptr lets go of it to avoid deleting it twice.
    stream.release();
    writer->writeFromAudioSampleBuffer (buffer, 0, numSamples);
    return file;
}

// The reader is given the stream and deletes it; the result is null when the file is not WAV.
std::unique_ptr<juce::AudioFormatReader> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (file.createInputStream().release(), true));
}

bool makeFifo (const juce::File& path)
{
    return ::mkfifo (path.getFullPathName().toRawUTF8(), 0600) == 0;
}

// A path that does not fit sun_path with its terminator is refused rather than cut short.
bool makeSocket (const juce::File& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const auto name = path.getFullPathName().toStdString();

    if (name.size() >= sizeof (address.sun_path))
        return false;

    std::memcpy (address.sun_path, name.c_str(), name.size() + 1);
    const auto descriptor = ::socket (AF_UNIX, SOCK_STREAM, 0);

    if (descriptor < 0)
        return false;

    // The socket's node stays in the folder after the descriptor is closed.
    const auto bound = ::bind (descriptor, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0;
    ::close (descriptor);
    return bound;
}

bool makeSymbolicLink (const juce::File& link, const juce::File& target)
{
    return ::symlink (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()) == 0;
}

bool makeHardLink (const juce::File& link, const juce::File& target)
{
    return ::link (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()) == 0;
}
