/*
 * Fixes a steady-clock end point at construction. hasPassed and millisecondsLeft measure against
 * it, and waitForSocket polls one socket with whatever time is left.
 */
#include "moduleload/LoadDeadline.h"

#include <poll.h>

#include <cerrno>

LoadDeadline::LoadDeadline (std::chrono::milliseconds fromNow)
    : end (std::chrono::steady_clock::now() + fromNow)
{
}

bool LoadDeadline::hasPassed() const
{
    return std::chrono::steady_clock::now() >= end;
}

int LoadDeadline::millisecondsLeft() const
{
    // Rounded up, so 0.3 ms left gives 1 and not 0, which would make poll return at once.
    const auto left = std::chrono::ceil<std::chrono::milliseconds> (end - std::chrono::steady_clock::now());
    return left.count() > 0 ? (int) left.count() : 0;
}

bool waitForSocket (int socket, short events, const LoadDeadline& deadline)
{
    for (;;)
    {
        pollfd entry { socket, events, 0 };
        const auto ready = ::poll (&entry, 1, deadline.millisecondsLeft());

        if (ready > 0)
            return true;

        // A signal restarts the poll with the time left by then; a timeout or any other error
        // gives false.
        if (ready == 0 || errno != EINTR)
            return false;
    }
}
