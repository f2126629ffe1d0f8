#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The file a name stands for: the name itself when no symbolic link stands there (whatever else
// does, or nothing), otherwise the file its links name in the end, every level followed, which
// need not be there yet. Nothing when a link cannot be followed: a loop, too many levels, or a
// folder along the way that is not there.
std::optional<juce::File> followLinks (const juce::File& name);
