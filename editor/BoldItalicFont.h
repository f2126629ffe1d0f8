#pragma once

#include <juce_graphics/juce_graphics.h>

// Bold italic in the default face, drawn with that family's own bold slanted face where it has one.
juce::Font boldItalicFont (float height);
