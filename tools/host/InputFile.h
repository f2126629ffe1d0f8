#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Opens a file a command reads. It is opened without blocking, so that a FIFO no program writes
// to, or a device, cannot hold the command, and only a regular file is read: anything else is
// refused in one line naming what it is ("cannot read state file PATH: it is a FIFO"). what names
// the file in that line. Throws HostError.
std::unique_ptr<juce::InputStream> openInputFile (const juce::File& file, const juce::String& what);
