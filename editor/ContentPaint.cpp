/*
 * Fills the whole design surface, not the component's bounds, with a vertical gradient from the
 * top background colour to the bottom one.
 */
#include "editor/TaveluneContent.h"

#include "editor/InterfaceSizes.h"

namespace
{
const juce::Colour kBackgroundTop { 0xff2a2733 };
const juce::Colour kBackgroundBottom { 0xff17151d };
} // namespace

void TaveluneContent::paint (juce::Graphics& g)
{
    g.setGradientFill (juce::ColourGradient (kBackgroundTop, 0.0f, 0.0f,
                                             kBackgroundBottom, 0.0f, (float) kDesignHeight, false));
    g.fillRect (0, 0, kDesignWidth, kDesignHeight);
}
