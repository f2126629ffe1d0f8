#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Whether JUCE may open this settings file: a plain file no larger than a settings file ever
// grows, in the XML format that the checker writes, holding text that JUCE's XML reader can take
// safely. Only so much of it is ever read, whatever its size. A file that is not there is safe.
bool isSafeSettingsFile (const juce::File& file);

// Whether saving these settings is safe: the save runs JUCE's XML reader over every value, and a
// value read from the file may hold escaped markup that the file's own text did not show.
bool hasOnlySafeValues (juce::PropertiesFile& settings);
