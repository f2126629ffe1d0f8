#pragma once

#include "editor/TaveluneContent.h"

// The plug-in window: the content's fixed design shown at one of four interface scales.
class TaveluneAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit TaveluneAudioProcessorEditor (TaveluneAudioProcessor& p);
    ~TaveluneAudioProcessorEditor() override;

    void resized() override;

    void setScale (float s);

private:
    // Kept for the editor's lifetime; the editor itself reads nothing through it.
    [[maybe_unused]] TaveluneAudioProcessor& processorRef;
    TaveluneContent content;
    float uiScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TaveluneAudioProcessorEditor)
};
