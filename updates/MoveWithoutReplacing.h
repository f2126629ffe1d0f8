#pragma once

#include <juce_core/juce_core.h>

// Renames the file, but fails (errno EEXIST) rather than replace anything already under the new
// name, even something that appears meanwhile: a check for a free name first would leave that
// moment open.
bool moveWithoutReplacing (const juce::File& from, const juce::File& to);
