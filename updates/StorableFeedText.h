#pragma once

#include <juce_core/juce_core.h>

// Whether the settings file keeps this text from the feed as received. It does not keep a text
// that JUCE's XML reader cannot take safely (the file's save runs the reader over every value),
// nor one that the reader takes for markup: the file stores that as an element and gives it back
// rewritten. Nor one that would make the file larger than it may be read back.
bool isStorableFeedText (const juce::String& text);
