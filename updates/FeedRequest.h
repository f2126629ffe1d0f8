#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <optional>

typedef void CURLM;

// One GET of an https address with libcurl, made on the calling thread, that another thread can
// cut short at any point: during the name look-up, the connection, the TLS handshake or the body.
// JUCE's own web stream cannot promise that: cancelling it waits for libcurl's resolver thread,
// which a name server that never answers holds for as long as glibc's time-outs last.
class FeedRequest
{
public:
    FeedRequest();
    ~FeedRequest();

    // The body as text once the whole answer has arrived, whatever its HTTP status; nothing when
    // the request failed, was cancelled, or the body grew longer than maxBytes.
    std::optional<juce::String> fetch (const juce::String& address, size_t maxBytes);

    // Any thread, at any time: a fetch in progress, and every later one, ends at once with nothing.
    void cancel();

private:
    CURLM* multi = nullptr;
    std::atomic<bool> cancelled { false };

    JUCE_DECLARE_NON_COPYABLE (FeedRequest)
};
