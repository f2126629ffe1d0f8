#pragma once

#include <juce_graphics/juce_graphics.h>

// Draws the knob face: a dark metal disc filling a size x size square, transparent outside it,
// the same at every angle of rotation apart from the sheen of its brushed finish.
juce::Image drawKnobArtwork (int size);
