#pragma once

#include <juce_core/juce_core.h>

// The product page on the maker's web server.
juce::String getProductPageAddress();

// True for an https address with a plain host name and only URL characters after it. The address
// comes from the network, and on Linux the system's URL opener hands it to a shell inside double
// quotes, so '$', '`', '"', '\' and blanks must never reach it.
bool isOpenableDownloadAddress (const juce::String& address);
