#pragma once

// A stand-in for an X server that never answers, as a frozen server or a stalled ssh forwarding:
// it listens on 127.0.0.1, at TCP port 6000 plus its display number, takes every connection and
// sends nothing back. Xlib then waits for the answer to its set-up for ever.
#include <string>
#include <vector>

class SilentXServer
{
public:
    SilentXServer(); // throws when no display number has its port free
    ~SilentXServer();

    // The DISPLAY that names it.
    std::string display() const;

    // Takes the connections made so far, waiting up to timeoutMs for the first; how many it took.
    // They stay open, never answered.
    int takeConnections (int timeoutMs);

private:
    int number = -1, listener = -1;
    std::vector<int> connections;
};
