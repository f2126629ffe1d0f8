#pragma once

#include <juce_graphics/juce_graphics.h>

// The pale neon of the display's lettering: the title and the maker's word.
inline const juce::Colour kDisplayInk { 0xffbdfcff };
