#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

// What a path is when it is not a regular file, for error lines: "it is a folder", "it is a FIFO",
// "it is a device", "it is a socket".
juce::String describeFileKind (mode_t mode);
