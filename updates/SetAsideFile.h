#pragma once

#include "updates/FileIdentity.h"

#include <juce_core/juce_core.h>

// Moves the file read to a name of its own beside it, "<name>.set-aside-<n>" with the lowest n not
// yet taken, never replacing an earlier one: nothing is lost, and the name is free again. Only the
// file read is moved: another file that has taken its name since is left there. True once the file
// read no longer stands under its name, and nothing else does.
bool setAside (const juce::File& file, const FileIdentity& fileRead);
