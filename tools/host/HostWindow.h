#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A plain window on the desktop holding the plug-in's view, always the size the view asks for.
class HostWindow : public juce::Component,
                   private juce::ComponentListener
{
public:
    explicit HostWindow (juce::AudioProcessorEditor& view);
    ~HostWindow() override;

    // The X window the desktop shows it in; 0 while it has none.
    juce::uint64 getWindowId() const;

private:
    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override;

    juce::AudioProcessorEditor& editor;
};
