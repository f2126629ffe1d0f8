#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <string_view>

// The settings file as JUCE's juce::PropertiesFile keeps it in XML: a PROPERTIES element with a
// VALUE element for each key, holding the value in its "val" attribute, or as a child element when
// the value is itself markup. Read and written here from and to bytes in memory, so that what JUCE
// parses is exactly what was checked.

// The largest settings file: the checker's own keeps well within it (see isStorableFeedText), and
// JUCE's own reader, which earlier versions used, parses a file's first 8 KiB apart.
constexpr juce::int64 kMaxSettingsFileBytes = 8192;

// The keys and values these bytes hold, read as juce::PropertiesFile reads them. Nothing when
// juce::PropertiesFile would not load them as its settings (no XML with a PROPERTIES root, JUCE's
// binary formats, which the checker never writes), or when JUCE could not read them safely: text
// that its XML reader cannot take, more bytes than a settings file ever holds, or a value that
// JUCE's writer cannot turn back into text.
std::optional<juce::StringPairArray> readSettingsText (std::string_view bytes);

// The file juce::PropertiesFile would write for these keys and values, byte for byte. Nothing when
// writing it is not safe (JUCE's writer runs its XML reader over every value), or when the file
// would not be read back, whatever its size: such values are never written. The file may come out
// larger than a settings file may be (JUCE writes its own line breaks, and escapes characters
// beyond ASCII); a save then writes nothing (see SettingsFile).
std::optional<std::string> writeSettingsText (const juce::StringPairArray& values);
