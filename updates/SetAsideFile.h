#pragma once

#include <juce_core/juce_core.h>

// Moves the file to a name of its own beside it, "<name>.set-aside-<n>" with the lowest n not yet
// taken, never replacing an earlier one: nothing is lost, and the name is free again. True once
// nothing is left under the file's name.
bool setAside (const juce::File& file);
