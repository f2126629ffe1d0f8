#pragma once

#include <chrono>

// The moment after which the module stops what it does at load. Every wait on the X server and every
// read, of the server's answers and of the authority file, counts against one of these, so the whole
// exchange has one bound however the server or the file behaves.
class LoadDeadline
{
public:
    explicit LoadDeadline (std::chrono::milliseconds fromNow);

    bool hasPassed() const;

    // What is left, rounded up, as poll() takes it; 0 once the moment has passed.
    int millisecondsLeft() const;

private:
    std::chrono::steady_clock::time_point end;
};

// True once the socket is ready for the events (POLLIN, POLLOUT) or has an error or hang-up to
// report; false when the deadline passes first.
bool waitForSocket (int socket, short events, const LoadDeadline& deadline);
