#include "XErrorCounter.h"

#include <X11/Xlib.h>

#include <array>
#include <atomic>

namespace
{
// Xlib calls the one handler of the process from whichever thread reads a connection, so what it
// touches is fixed before it is installed or atomic.
constexpr size_t kMaxHarnessDisplays = 4;
std::array<Display*, kMaxHarnessDisplays> harnessDisplays {};
XErrorHandler previousHandler = nullptr;

std::atomic<int> count { 0 };
std::atomic<int> firstErrorCode { 0 };
std::atomic<int> firstRequestCode { 0 };

bool isHarnessDisplay (Display* display)
{
    for (auto* d : harnessDisplays)
        if (d != nullptr && d == display)
            return true;

    return false;
}

int countError (Display* display, XErrorEvent* event)
{
    if (isHarnessDisplay (display))
        return previousHandler != nullptr ? previousHandler (display, event) : 0;

    if (count++ == 0)
    {
        firstErrorCode = event->error_code;
        firstRequestCode = event->request_code;
    }

    return 0;
}
} // namespace

PluginXErrorCounter::PluginXErrorCounter (std::initializer_list<Display*> displays)
{
    jassert (displays.size() <= kMaxHarnessDisplays);
    std::copy (displays.begin(), displays.end(), harnessDisplays.begin());
    count = 0;
    previousHandler = XSetErrorHandler (countError);
}

PluginXErrorCounter::~PluginXErrorCounter()
{
    XSetErrorHandler (previousHandler);
    harnessDisplays.fill (nullptr);
}

int PluginXErrorCounter::getCount() const
{
    return count;
}

juce::String PluginXErrorCounter::describeFirstError() const
{
    if (count == 0)
        return {};

    // Looked up on one of the harness's connections: the plug-in's may be closed by now.
    auto* display = harnessDisplays[0];
    char error[128] = {};
    char request[128] = {};
    XGetErrorText (display, firstErrorCode, error, (int) sizeof (error));
    XGetErrorDatabaseText (display, "XRequest", juce::String (firstRequestCode.load()).toRawUTF8(),
                           ("request " + juce::String (firstRequestCode.load())).toRawUTF8(), request, (int) sizeof (request));
    return juce::String (error) + " in " + juce::String (request);
}
