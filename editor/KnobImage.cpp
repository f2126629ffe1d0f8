/*
 * Returns the knob face decoded from the embedded PNG bytes, looked up through the image cache.
 */
#include "editor/KnobImage.h"

#include "resources/KnobPng.h"

juce::Image getKnobImage()
{
    return juce::ImageCache::getFromMemory (knob_png, knob_pngSize);
}
