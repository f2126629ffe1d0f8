#pragma once

#include <juce_events/juce_events.h>

namespace juce::detail
{
// JUCE's own step of its Linux message loop. The public loop runner needs modal loops, which the
// plug-in's JUCE build leaves off.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

// Delivers every message already waiting for the message thread (the test's main thread).
inline void dispatchPendingMessages()
{
    while (juce::detail::dispatchNextMessageOnSystemQueue (true))
    {
    }
}
