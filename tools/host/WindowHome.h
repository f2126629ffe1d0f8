#pragma once

#include "HostCommands.h"
#include "shared/StopSignals.h"
#include "shared/TemporaryHome.h"

#include <optional>

// The temporary home folder the plug-in's window runs with (see shared/TemporaryHome.h), which a
// stop removes too. Throws HostError when it cannot be written.
class WindowHome
{
public:
    explicit WindowHome (const juce::String& name) : home (name)
    {
        if (! home.isReady())
            throw HostError ("cannot write a temporary home folder with its settings file in "
                             + home.getFolder().getParentDirectory().getFullPathName());

        removedOnStop.emplace (home.getFolder(), RemovedOnStop::Kind::folder);
    }

private:
    const TemporaryHome home;
    std::optional<RemovedOnStop> removedOnStop;

    JUCE_DECLARE_NON_COPYABLE (WindowHome)
};
