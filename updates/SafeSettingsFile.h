#pragma once

#include <juce_data_structures/juce_data_structures.h>

// JUCE reads a settings file twice, the first time only its first 8 KiB, which it parses alone; a
// larger file could be cut there in the middle of something that the check saw whole. The checker's
// own file stays within it (see isStorableFeedText).
constexpr juce::int64 kMaxSettingsFileBytes = 8192;

// Whether JUCE may open this settings file: a plain file no larger than a settings file ever
// grows, in the XML format that the checker writes, holding text that JUCE's XML reader can take
// safely. Only so much of it is ever read, whatever its size. A file that is not there is safe.
bool isSafeSettingsFile (const juce::File& file);

// Whether saving these settings is safe: the save runs JUCE's XML reader over every value, and a
// value read from the file may hold escaped markup that the file's own text did not show.
bool hasOnlySafeValues (juce::PropertiesFile& settings);
