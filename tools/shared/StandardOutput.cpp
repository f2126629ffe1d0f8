/*
 * Flushes standard output as a command's last step, letting a pending stop signal take precedence
 * over any write error.
 */
#include "StandardOutput.h"

#include "StopSignals.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

void finishStandardOutput()
{
    // std::cout writes through stdout's buffer, which this empties.
    errno = 0;
    const auto flushed = std::fflush (stdout) == 0;
    // Captured right after fflush; when no errno was set, EIO is reported instead.
    const auto error = errno;
    stopIfAsked();

    if (! flushed || std::ferror (stdout))
        throw ToolError ("cannot write standard output: " + juce::String (std::strerror (error != 0 ? error : EIO)));
}
