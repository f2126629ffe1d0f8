#pragma once

#include <juce_core/juce_core.h>

// One run of tests/updates/feed_server.py: a real HTTPS server on 127.0.0.1 for one test, with the
// certificates that with-test-trust.sh made for the test program. Stopped when destroyed.
class FeedServer
{
public:
    enum class Certificate { trusted, untrusted };

    struct Answer
    {
        int status = 200;
        juce::String body;
        int redirects = 0;       // hops before the answer: feed -> /hop/1 -> ... -> /hop/N
        juce::String stall;      // "", "connect", "handshake", "response" or "body"
        Certificate certificate = Certificate::trusted;
        bool plain = false;      // plain HTTP instead of HTTPS
        juce::String redirectBase; // where redirects point; this server when empty
    };

    explicit FeedServer (const Answer& answer);
    ~FeedServer();

    // "https://127.0.0.1:<port>" ("http://" when plain), empty when the server did not come up.
    juce::String getAddress() const;

    // What the server received so far, one "METHOD PATH" (or "CONNECT") per line.
    juce::StringArray getRequests() const;

    // Waits until the server has received at least this many requests; false on time-out.
    bool waitForRequests (int count) const;

private:
    juce::File folder;
    juce::ChildProcess process;
    juce::String scheme;
    int port = 0;
};

// An address on 127.0.0.1 where nothing listens.
juce::String makeAddressWithoutServer();
