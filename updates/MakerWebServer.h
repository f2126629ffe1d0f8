#pragma once

#include <juce_core/juce_core.h>

// The maker's web server: its host is fixed at build time, the scheme and the two paths always.
inline constexpr const char* kServerAddress = "https://" TAVELUNE_WEB_HOST;
inline constexpr const char* kVersionFeedPath = "/updates/tavelune.json";
inline constexpr const char* kProductPagePath = "/plugins/tavelune";

// The download page used when the feed names none, or names one that cannot be opened safely.
inline juce::String getProductPageAddress()
{
    return juce::String (kServerAddress) + kProductPagePath;
}
