#pragma once

#include <juce_core/juce_core.h>

// A parameter's value read from text: typed by the user or the host, or stored in a saved state.
// It reads as JUCE's String::getFloatValue reads it (the longest leading decimal number; text
// without one reads as 0), but for two cases. Text that JUCE reads as NaN ("nan"), which no
// snapping or limiting would catch, reads as 0 like any other text that is no number. And an
// exponent of more than nine digits is read as nine nines: JUCE's reader adds up its digits in an
// int, which more digits overflow (undefined behaviour), while a value with such an exponent lies
// far beyond a float's range either way, and so stays where it would.
float readValueText (const juce::String& text);
