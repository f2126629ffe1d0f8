/*
 * Replaces getaddrinfo for the whole program and shares one Stall record between the StalledLookUp
 * objects and any thread doing look-ups. A look-up of the held name raises the held count, waits
 * under the lock until it is released or its longest hold passes, then lowers the count and fails.
 * Every other name is passed to the next getaddrinfo in the symbol search order. The destructor
 * releases held look-ups, waits until none is left inside the function, and only then clears the
 * name.
 */
#include "support/StalledLookUp.h"

#include <dlfcn.h>
#include <netdb.h>

#include <condition_variable>
#include <mutex>

namespace
{
constexpr auto kLongestHold = std::chrono::seconds (20);

struct Stall
{
    std::mutex lock;
    std::condition_variable changed;
    std::string hostName; // empty: no name is held
    bool released = false;
    int held = 0;         // look-ups waiting inside getaddrinfo now
};

Stall& stall()
{
    // A function-local static is built on first use, so the record exists whenever a look-up or a
    // StalledLookUp first touches it.
    static Stall instance;
    return instance;
}

using GetAddrInfo = int (*) (const char*, const char*, const addrinfo*, addrinfo**);
} // namespace

StalledLookUp::StalledLookUp (const std::string& hostName)
{
    const std::lock_guard<std::mutex> lock (stall().lock);
    stall().hostName = hostName;
    // Resetting released lets a new object hold look-ups again after an earlier object released
    // them.
    stall().released = false;
}

StalledLookUp::~StalledLookUp()
{
    release();

    std::unique_lock<std::mutex> lock (stall().lock);
    // The name is cleared only after the last held look-up has left, so no thread is still waiting
    // on a name that has gone.
    stall().changed.wait (lock, [] { return stall().held == 0; });
    stall().hostName.clear();
}

bool StalledLookUp::waitForLookUp (std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock (stall().lock);
    return stall().changed.wait_for (lock, timeout, [] { return stall().held > 0; });
}

void StalledLookUp::release()
{
    const std::lock_guard<std::mutex> lock (stall().lock);
    stall().released = true;
    stall().changed.notify_all();
}

extern "C" int getaddrinfo (const char* __restrict name, const char* __restrict service,
                            const addrinfo* __restrict hints, addrinfo** __restrict result)
{
    {
        std::unique_lock<std::mutex> lock (stall().lock);

        // A null name, or an empty held name when no object is alive, never matches, so such
        // look-ups go straight through.
        if (name != nullptr && ! stall().hostName.empty() && stall().hostName == name)
        {
            ++stall().held;
            stall().changed.notify_all();
            // Whether the wait ends through release or through the 20 s limit, the look-up fails
            // the same way.
            stall().changed.wait_for (lock, kLongestHold, [] { return stall().released; });
            --stall().held;
            stall().changed.notify_all();
            return EAI_NONAME;
        }
    }

    // Looked up once, the first time a call falls through.
    static const auto realGetAddrInfo = reinterpret_cast<GetAddrInfo> (::dlsym (RTLD_NEXT, "getaddrinfo"));
    return realGetAddrInfo (name, service, hints, result);
}
