/*
 * Starts test programs as child processes and collects what they print. StartedProgram builds the
 * argument and environment texts before forking, sends the child's standard error (and its
 * standard output, unless a file is named) into a close-on-exec pipe, resets signal handling,
 * applies any file-size limit and execs. A caller then reads with readSome or waitForOutput, may
 * send signals, and calls finish, which drains the pipe until end of file or the deadline, reaps
 * the child and reports its exit code or a note on a signal or time-out. The other helpers pick
 * out error lines, describe a folder for before-and-after comparison, and make the WAV files,
 * fifos, sockets and links the tests need.
 */
#include "tests/tools/HarnessFixture.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace
{
// These go back to default handling in the child, because ignored or blocked signals in this
// process would otherwise carry through exec.
const int kStopSignals[] = { SIGINT, SIGTERM, SIGHUP, SIGPIPE };

// This process's environment with the launch's changes, as "NAME=value" texts.
std::vector<std::string> environmentFor (const Launch& launch)
{
    std::vector<std::string> variables;

    for (auto** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string variable (*entry);

        // A name listed in launch.environment is dropped here whatever its value. For example,
        // {"DISPLAY": no value} removes DISPLAY, and a name with a value is added again below.
        if (launch.environment.count (variable.substr (0, variable.find ('='))) == 0)
            variables.push_back (variable);
    }

    for (const auto& [name, value] : launch.environment)
        if (value.has_value())
            variables.push_back (name + "=" + *value);

    return variables;
}

// The pointers point into the strings' own storage and end with the null that execve needs, so the
// texts must outlive the result and must not be resized.
std::vector<char*> pointersTo (std::vector<std::string>& texts)
{
    std::vector<char*> pointers;

    for (auto& text : texts)
        pointers.push_back (text.data());

    pointers.push_back (nullptr);
    return pointers;
}

// Clamped at zero so that a deadline already passed makes poll return at once; a negative time-out
// would make poll wait indefinitely.
int millisecondsLeft (std::chrono::steady_clock::time_point end)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (end - std::chrono::steady_clock::now());
    return (int) std::max<long long> (0, left.count());
}
} // namespace

StartedProgram::StartedProgram (const juce::StringArray& command, const Launch& launch)
{
    // Everything the child needs is made before the fork: between fork and exec it may only make
    // calls that are safe in a copy of a process whose other threads are gone.
    std::vector<std::string> words;

    for (const auto& word : command)
        words.push_back (word.toStdString());

    auto variables = environmentFor (launch);
    const auto argv = pointersTo (words);
    const auto envp = pointersTo (variables);

    // O_CLOEXEC keeps both pipe ends out of the executed program, except the copies dup2 places on
    // descriptors 1 and 2.
    int ends[2];
    if (::pipe2 (ends, O_CLOEXEC) != 0)
        return;

    // Opened without O_CREAT, so the file must already exist; if opening fails, standard output
    // falls back to the pipe.
    const auto outputFile = launch.standardOutput.isEmpty()
                                ? -1
                                : ::open (launch.standardOutput.toRawUTF8(), O_WRONLY | O_CLOEXEC);
    // Built before the fork but applied only when a limit was given, since value_or (0) would
    // otherwise mean a zero-byte limit.
    const rlimit fileSizeLimit { (rlim_t) launch.fileSizeLimit.value_or (0), (rlim_t) launch.fileSizeLimit.value_or (0) };

    const auto pid = ::fork();

    if (pid == 0)
    {
        ::dup2 (outputFile >= 0 ? outputFile : ends[1], STDOUT_FILENO);
        ::dup2 (ends[1], STDERR_FILENO);

        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;

        for (const auto signalNumber : kStopSignals)
            ::sigaction (signalNumber, &byDefault, nullptr);

        sigset_t none;
        sigemptyset (&none);
        ::sigprocmask (SIG_SETMASK, &none, nullptr);

        // With SIGXFSZ ignored, a write past the limit fails with "File too large" instead of
        // killing the program.
        if (launch.fileSizeLimit.has_value())
        {
            ::setrlimit (RLIMIT_FSIZE, &fileSizeLimit);
            ::signal (SIGXFSZ, SIG_IGN);
        }

        ::execve (argv[0], argv.data(), envp.data());
        ::_exit (127);
    }

    // Only a started child is recorded, and sendSignal, finish and the destructor act on processId
    // only when it is positive.
    if (pid > 0)
        processId = pid;

    if (outputFile >= 0)
        ::close (outputFile);

    ::close (ends[1]);
    // Once the parent's write end is closed, read returns end of file as soon as the child, and
    // anything holding its copies, closes its ends.
    pipeFromProgram = ends[0];
}

StartedProgram::~StartedProgram()
{
    if (processId > 0)
    {
        ::kill (processId, SIGKILL);
        ::waitpid (processId, nullptr, 0);
    }

    closeOutput();
}

// Returns false on a time-out, a poll or read error, or end of file, and appends at most 4096
// bytes per call.
bool StartedProgram::readSome (int timeoutMs)
{
    pollfd watched { pipeFromProgram, POLLIN, 0 };

    if (pipeFromProgram < 0 || ::poll (&watched, 1, timeoutMs) <= 0)
        return false;

    char chunk[4096];
    const auto got = ::read (pipeFromProgram, chunk, sizeof (chunk));

    if (got <= 0)
        return false;

    output += juce::String::fromUTF8 (chunk, (int) got);
    return true;
}

// Every wait draws on the one deadline, so the whole call stays within timeoutMs.
bool StartedProgram::waitForOutput (const juce::String& text, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    while (! output.contains (text))
        if (! readSome (millisecondsLeft (end)))
            return false;

    return true;
}

void StartedProgram::sendSignal (int signalNumber) const
{
    if (processId > 0)
        ::kill (processId, signalNumber);
}

void StartedProgram::closeOutput()
{
    if (pipeFromProgram >= 0)
        ::close (pipeFromProgram);

    pipeFromProgram = -1;
}

HarnessRun StartedProgram::finish (int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    // The pipe is drained first so that the child is never left blocked on a full pipe while
    // finish waits for it to exit.
    while (pipeFromProgram >= 0 && millisecondsLeft (end) > 0 && readSome (millisecondsLeft (end))) {}

    int status = 0;
    pid_t waited = 0;

    // Polls every 10 ms rather than blocking, so the deadline still holds.
    while (processId > 0 && (waited = ::waitpid (processId, &status, WNOHANG)) == 0 && millisecondsLeft (end) > 0)
        ::usleep (10000);

    // On a time-out processId is kept, so the destructor sends SIGKILL again and reaps the child.
    if (processId <= 0 || waited != processId)
    {
        sendSignal (SIGKILL);
        return { -1, output + "\n(still running after " + juce::String (timeoutMs) + " ms, killed)" };
    }

    // Cleared once the child is reaped, so the destructor never signals a process number that the
    // system may have given to another process.
    processId = -1;

    if (WIFSIGNALED (status))
        return { -1, output + "\n(ended by signal " + juce::String (WTERMSIG (status)) + ")" };

    return { WEXITSTATUS (status), output };
}

HarnessRun runProgram (const juce::StringArray& command, const Launch& launch, int timeoutMs)
{
    return StartedProgram (command, launch).finish (timeoutMs);
}

juce::StringArray harnessCommand (const juce::StringArray& args)
{
    juce::StringArray command { TAVELUNE_HOST_TOOL };
    command.addArray (args);
    return command;
}

HarnessRun runHarness (const juce::StringArray& args, const Launch& launch, int timeoutMs)
{
    return runProgram (harnessCommand (args), launch, timeoutMs);
}

juce::StringArray errorLinesOf (const juce::String& output)
{
    juce::StringArray lines;
    // Keeps the error lines of both tools and ignores the rest of the output.
    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.startsWith ("tavelune-host: ") || line.startsWith ("tavelune-demo-signal: "))
            lines.add (line);
    return lines;
}

std::map<std::string, std::string> folderContents (const juce::File& folder)
{
    std::map<std::string, std::string> contents;
    std::error_code error;

    // The error_code overload turns a missing folder into an empty map instead of an exception.
    for (const auto& entry : fs::directory_iterator (folder.getFullPathName().toStdString(), error))
    {
        const auto& path = entry.path();
        // symlink_status describes a link itself instead of following it.
        const auto status = fs::symlink_status (path);
        auto& description = contents[path.filename().string()];

        switch (status.type())
        {
            case fs::file_type::regular:   description = "file " + readFileBytes (path); break;
            // A subfolder is described only by its entry count, so a change to a file inside it
            // goes unseen.
            case fs::file_type::directory: description = "folder " + std::to_string (std::distance (fs::directory_iterator (path), {})); break;
            case fs::file_type::symlink:   description = "link to " + fs::read_symlink (path).string(); break;
            case fs::file_type::fifo:      description = "fifo"; break;
            case fs::file_type::socket:    description = "socket"; break;
            default:                       description = "other"; break;
        }
    }

    return contents;
}

juce::File writeSine (const juce::File& file, int channels, double seconds, double rate, int bits)
{
    // The length is truncated: 0.25 s at 44100 Hz gives 11025 samples of a 440 Hz sine at half
    // scale.
    const auto numSamples = (int) (seconds * rate);
    juce::AudioBuffer<float> buffer (channels, numSamples);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, 0.5f * std::sin (juce::MathConstants<float>::twoPi * 440.0f * (float) i / (float) rate));

    juce::WavAudioFormat wav;
    auto stream = file.createOutputStream();
    // The stream is released only after the writer is made, because the writer then owns the
    // stream and deletes it.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, (unsigned) channels, bits, {}, 0));
    stream.release();
    writer->writeFromAudioSampleBuffer (buffer, 0, numSamples);
    return file;
}

std::unique_ptr<juce::AudioFormatReader> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (file.createInputStream().release(), true));
}

bool makeFifo (const juce::File& path)
{
    return ::mkfifo (path.getFullPathName().toRawUTF8(), 0600) == 0;
}

bool makeSocket (const juce::File& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const auto name = path.getFullPathName().toStdString();

    // The path plus its terminating null must fit in sun_path, so a path of exactly that size is
    // refused too.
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
