/*
 * Shows the content at its fixed design size and scales it with a transform instead of laying it
 * out again. The content reports a chosen scale through onScaleChange, and setScale then stores
 * it, transforms the content and resizes the window to match.
 */
#include "editor/TaveluneAudioProcessorEditor.h"

#include "editor/InterfaceSizes.h"

#include <cmath>

TaveluneAudioProcessorEditor::TaveluneAudioProcessorEditor (TaveluneAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      processorRef (p),
      content (p)
{
    addAndMakeVisible (content);
    content.onScaleChange = [this] (float s) { setScale (s); };
    setScale (1.0f);
}

TaveluneAudioProcessorEditor::~TaveluneAudioProcessorEditor() = default;

// The content always lays out its design size; the scale is a transform on top.
void TaveluneAudioProcessorEditor::resized()
{
    content.setBounds (0, 0, kDesignWidth, kDesignHeight);
}

void TaveluneAudioProcessorEditor::setScale (float s)
{
    uiScale = s;
    content.setTransform (juce::AffineTransform::scale (s));
    // Rounded to the nearest pixel, so a scale of 1.5 on a width of 101 gives 152, not 151.
    setSize ((int) std::lround ((float) kDesignWidth * uiScale), (int) std::lround ((float) kDesignHeight * uiScale));
}
