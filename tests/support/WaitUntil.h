#pragma once

// Polls until a condition holds, for tests that wait on another process or thread. Needs only the
// C++ library, so a program that links no JUCE uses it too.
#include <chrono>
#include <thread>

// False once the time-out has passed without the condition holding.
template <typename Condition>
bool waitUntil (Condition condition, std::chrono::steady_clock::duration timeout)
{
    constexpr auto pollInterval = std::chrono::milliseconds (10);
    const auto end = std::chrono::steady_clock::now() + timeout;

    while (! condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;

        std::this_thread::sleep_for (pollInterval);
    }

    return true;
}
