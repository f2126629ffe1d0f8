#include "updates/FeedRequest.h"

#include <curl/curl.h>

#include <dlfcn.h>

namespace
{
constexpr long kConnectionTimeoutMs = 5000;
constexpr long kMaxRedirects = 3;

// Below 100 bytes/s for 5 s the answer is given up, as JUCE's web stream does.
constexpr long kLowSpeedBytesPerSecond = 100;
constexpr long kLowSpeedSeconds = 5;

// The longest wait between two looks at the cancel request, should a wake-up ever go astray.
constexpr int kLongestPollMs = 1000;

// The request and every redirect: https only (libcurl would follow http and ftp as well).
const char* const kAllowedProtocols = "https";

// A fetch cut short leaves libcurl's resolver thread behind, detached, until its look-up returns,
// and the host may unload this module, and with it libcurl, before then: the thread would return
// into unmapped code. So libcurl, once a fetch has used it, stays loaded for the life of the
// process. False when that cannot be promised.
bool keepLibcurlLoaded()
{
    static void* const handle = ::dlopen ("libcurl.so.4", RTLD_NOW | RTLD_NODELETE);
    return handle != nullptr;
}

struct Body
{
    juce::MemoryOutputStream text;
    size_t maxBytes;
};

size_t appendToBody (char* data, size_t size, size_t count, void* userData)
{
    auto& body = *static_cast<Body*> (userData);
    const auto bytes = size * count;

    // Fewer bytes taken than given ends the transfer.
    if (body.text.getDataSize() + bytes > body.maxBytes)
        return 0;

    body.text.write (data, bytes);
    return bytes;
}

// libcurl's defaults hold everywhere else: certificates verified against the system's trust store.
bool setOptions (CURL* easy, const juce::String& address, Body& body)
{
    const auto userAgent = juce::String ("curl/") + curl_version_info (CURLVERSION_NOW)->version;

    return curl_easy_setopt (easy, CURLOPT_URL, address.toRawUTF8()) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_PROTOCOLS_STR, kAllowedProtocols) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_HTTPGET, 1L) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_CONNECTTIMEOUT_MS, kConnectionTimeoutMs) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytesPerSecond) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_USERAGENT, userAgent.toRawUTF8()) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
        // Clean-up then leaves a pending name look-up to its thread instead of waiting for it.
        && curl_easy_setopt (easy, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_WRITEFUNCTION, appendToBody) == CURLE_OK
        && curl_easy_setopt (easy, CURLOPT_WRITEDATA, &body) == CURLE_OK;
}

// Drives the transfer until it ends or the request is cancelled; the transfer's own result once it
// has ended, CURLE_ABORTED_BY_CALLBACK otherwise.
CURLcode transfer (CURLM* multi, const std::atomic<bool>& cancelled)
{
    for (int running = 1; running > 0 && ! cancelled;)
        if (curl_multi_perform (multi, &running) != CURLM_OK
            || (running > 0 && curl_multi_poll (multi, nullptr, 0, kLongestPollMs, nullptr) != CURLM_OK))
            break;

    int waiting = 0;

    while (auto* message = curl_multi_info_read (multi, &waiting))
        if (message->msg == CURLMSG_DONE)
            return message->data.result;

    return CURLE_ABORTED_BY_CALLBACK;
}
} // namespace

FeedRequest::FeedRequest()
    : multi (curl_multi_init())
{
}

FeedRequest::~FeedRequest()
{
    if (multi != nullptr)
        curl_multi_cleanup (multi);
}

void FeedRequest::cancel()
{
    cancelled = true;

    // A poll in progress returns at once; one that starts later returns at once too.
    if (multi != nullptr)
        curl_multi_wakeup (multi);
}

std::optional<juce::String> FeedRequest::fetch (const juce::String& address, size_t maxBytes)
{
    if (multi == nullptr || cancelled || ! keepLibcurlLoaded())
        return std::nullopt;

    auto* easy = curl_easy_init();

    if (easy == nullptr)
        return std::nullopt;

    Body body { {}, maxBytes };
    auto result = CURLE_FAILED_INIT;

    if (setOptions (easy, address, body) && curl_multi_add_handle (multi, easy) == CURLM_OK)
    {
        result = transfer (multi, cancelled);
        curl_multi_remove_handle (multi, easy);
    }

    curl_easy_cleanup (easy);

    if (result != CURLE_OK || cancelled)
        return std::nullopt;

    return body.text.toString();
}
