#pragma once

#include "shared/StopSignals.h"

#include <juce_events/juce_events.h>

// Runs the harness's message loop for this long, so that it and the plug-in handle what the X
// server has sent them; a stop signal ends it there.
inline void settle (int milliseconds)
{
    stopIfAsked();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    stopIfAsked();
}

// Runs the message loop until done() holds, looking again every lookEveryMs; false when it still
// does not after giveUpAfterMs.
template <typename Condition>
bool settleUntil (Condition&& done, int lookEveryMs, int giveUpAfterMs)
{
    const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) giveUpAfterMs;

    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > giveUpAt)
            return false;

        settle (lookEveryMs);
    }

    return true;
}
