#pragma once

#include <juce_graphics/juce_graphics.h>

// The knob face, decoded once and then shared through the framework's image cache.
// Null when the embedded bytes do not decode.
juce::Image getKnobImage();
