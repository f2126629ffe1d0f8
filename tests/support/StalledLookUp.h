#pragma once

// A name server that never answers, for one host name: while a StalledLookUp lives, every look-up
// of that name (through getaddrinfo, which libcurl's resolver thread calls) waits until the test
// releases it, then fails. So that code waiting for such a look-up fails a test instead of
// hanging it, a look-up is held for 20 s at most. Other names are looked up as usual. The program stands in for
// getaddrinfo to do this (StalledLookUp.cpp), and exports it, so a loaded module's libcurl calls
// it too.
#include <chrono>
#include <string>

class StalledLookUp
{
public:
    explicit StalledLookUp (const std::string& hostName);

    // Releases the look-ups still held and waits until they have left getaddrinfo.
    ~StalledLookUp();

    StalledLookUp (const StalledLookUp&) = delete;
    StalledLookUp& operator= (const StalledLookUp&) = delete;

    // Whether a look-up of the name is being held, waiting up to the time-out for one.
    bool waitForLookUp (std::chrono::milliseconds timeout) const;

    // Lets every held look-up, and any later one, fail at once.
    void release();
};
