#pragma once

#include <juce_events/juce_events.h>

namespace juce::detail
{
// JUCE's own step of its Linux message loop. The public loop runner needs modal loops, which the
// plug-in's JUCE build leaves off.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

// Delivers every message already waiting for the message thread (the program's main thread), in a
// program built with the plug-in's JUCE: the tests and the window-picture tool. The host harness
// runs its own JUCE's loop instead (tools/host/MessageLoop.h), for a time and under its stop signals.
inline void dispatchPendingMessages()
{
    while (juce::detail::dispatchNextMessageOnSystemQueue (true))
    {
    }
}
