#pragma once

#include <juce_core/juce_core.h>

// True for an https address with a plain host name and only URL characters after it. The address
// comes from the network, and on Linux the system's URL opener hands it to a shell inside double
// quotes, so '$', '`', '"', '\' and blanks must never reach it.
bool isOpenableDownloadAddress (const juce::String& address);
