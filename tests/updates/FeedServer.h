#pragma once

// One run of tests/updates/feed_server.py: a real server on 127.0.0.1 for one test, speaking HTTPS
// with the certificates that with-test-trust.sh made for the test program (or plain HTTP). Stopped
// when destroyed. It needs only the C++ library and POSIX, so a loader that links neither JUCE nor
// libcurl runs it too.
#include <sys/types.h>

#include <string>
#include <vector>

class FeedServer
{
public:
    enum class Certificate { trusted, untrusted };

    struct Answer
    {
        int status = 200;
        std::string body;
        int redirects = 0;         // hops before the answer: feed -> /hop/1 -> ... -> /hop/N
        std::string stall;         // "", "connect", "handshake", "response" or "body"
        Certificate certificate = Certificate::trusted;
        bool plain = false;        // plain HTTP instead of HTTPS
        std::string redirectBase;  // where redirects point; this server when empty
        int port = 0;              // any free port when 0
        int delayMs = 0;           // how long the feed's answer waits once the request is in
    };

    explicit FeedServer (const Answer& answer);
    ~FeedServer();

    FeedServer (const FeedServer&) = delete;
    FeedServer& operator= (const FeedServer&) = delete;

    // "https://127.0.0.1:<port>" ("http://" when plain), empty when the server did not come up.
    std::string getAddress() const;

    // What the server received so far, one "METHOD PATH" (or "CONNECT") per line.
    std::vector<std::string> getRequests() const;

    // Waits until the server has received at least this many requests; false on time-out.
    bool waitForRequests (size_t count) const;

private:
    std::string folder;
    pid_t process = -1;
    std::string scheme;
    int port = 0;
};

// An address on 127.0.0.1 where nothing listens.
std::string makeAddressWithoutServer();
