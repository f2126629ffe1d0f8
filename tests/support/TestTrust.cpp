// Makes every libcurl handle of a test program trust the throw-away certificate authority that
// tests/updates/with-test-trust.sh made, inside this process only: the program stands in for
// curl_easy_init, which JUCE and the update checker both call by name, and sets CURLOPT_CAINFO on
// each new handle. The code under test keeps libcurl's defaults (verification on, the system's
// trust store); nothing on the machine or in other processes changes.
#include <curl/curl.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace
{
// libcurl's own function of this name: the next definition after this program's, where the program
// links libcurl; otherwise in the libcurl that a loaded module brought in (a loader that links no
// libcurl). Looked up on every call, since a module and its libcurl may come and go.
void* findInLibcurl (const char* name)
{
    if (auto* next = ::dlsym (RTLD_NEXT, name))
        return next;

    auto* loaded = ::dlopen ("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD);

    if (loaded == nullptr)
        return nullptr;

    // Whoever called curl_easy_init holds libcurl; this program takes no hold of its own.
    auto* symbol = ::dlsym (loaded, name);
    ::dlclose (loaded);
    return symbol;
}

// The test authority's certificate, empty outside with-test-trust.sh.
const std::string& testAuthorityFile()
{
    static const std::string file = []
    {
        const char* folder = std::getenv ("TAVELUNE_TEST_CERTS");
        return folder != nullptr ? std::string (folder) + "/ca.pem" : std::string();
    }();

    return file;
}
} // namespace

extern "C" CURL* curl_easy_init()
{
    using EasyInit = CURL* (*)();
    using EasySetOption = CURLcode (*) (CURL*, CURLoption, ...);

    const auto realEasyInit = reinterpret_cast<EasyInit> (findInLibcurl ("curl_easy_init"));
    const auto setOption = reinterpret_cast<EasySetOption> (findInLibcurl ("curl_easy_setopt"));

    if (realEasyInit == nullptr || setOption == nullptr)
        return nullptr;

    auto* handle = realEasyInit();

    if (handle != nullptr && ! testAuthorityFile().empty())
        setOption (handle, CURLOPT_CAINFO, testAuthorityFile().c_str());

    return handle;
}
