#pragma once

#include "editor/KnobTable.h"
#include "editor/SynthwaveLookAndFeel.h"
#include "editor/UpdateBadge.h"
#include "plugin/TaveluneAudioProcessor.h"
#include "updates/UpdateChecker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

inline constexpr int kAnimationTimerIntervalMs = 33;

// The window's fixed 680 x 500 design surface: every control, their bindings to the parameters,
// the update notice and the animation state. The editor scales it for the interface sizes.
class TaveluneContent : public juce::Component,
                        public juce::Timer
{
public:
    explicit TaveluneContent (TaveluneAudioProcessor& p);
    ~TaveluneContent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // Called with the chosen interface scale; set by the editor.
    std::function<void (float)> onScaleChange;

private:
    // Lets tests reach controls and animation state; the product never uses it.
    friend struct TaveluneContentTestAccess;

    void layoutKnob (int knob, juce::Rectangle<int> cell);

    void handlePresetChange();
    void applyPreset (int index);

    void handleSizeChange();

    void updateNoiseModeButtons();
    void handleContClick();
    void handleTrigClick();
    void setNoiseMode (int modeIndex);

    void handleUpdateResult (UpdateChecker::Result result);
    void handleUpdateBadgeClick();

    // Painting: each routine reads the content's members and writes none.
    void drawBackground (juce::Graphics& g) const;
    void drawMachinePanel (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour accent) const;
    void drawPanel (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& caption) const;
    void drawSpacedText (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text, float fontHeight,
                         juce::Colour colour, float tracking) const;
    void drawDisplay (juce::Graphics& g, juce::Rectangle<int> area, float glowPulse) const;
    void drawDisplayScene (juce::Graphics& g, juce::Rectangle<float> area) const;
    void drawSunRays (juce::Graphics& g, juce::Rectangle<float> area, float intensity) const;
    void drawPalmTree (juce::Graphics& g, juce::Point<float> base, float height, float lean) const;
    void drawGlowTitle (juce::Graphics& g, juce::Rectangle<float> band, const juce::String& text, float fontHeight,
                        juce::Colour colour, float tracking, float glow) const;
    void drawMakerLogo (juce::Graphics& g, juce::Rectangle<float> area) const;

    // Declaration order is lifetime order: the look-and-feel outlives every control, and each
    // attachment goes before the control it binds.
    TaveluneAudioProcessor& processorRef;
    SynthwaveLookAndFeel synthwaveLookAndFeel;
    std::array<juce::Slider, kNumKnobs> knobSliders;
    std::array<juce::Label, kNumKnobs> knobLabels;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, kNumKnobs> knobAttachments;
    juce::ComboBox presetBox;
    juce::ComboBox sizeBox;
    UpdateBadge updateBadge;
    UpdateChecker updateChecker;
    juce::String downloadUrl;
    juce::ToggleButton noiseSwitch;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> noiseEnabledAttachment;
    juce::TextButton contButton { "CONT" };
    juce::TextButton trigButton { "TRIG" };

    juce::Rectangle<int> displayArea, machinePanelArea, machineTitleArea, wowPanelArea, tapePanelArea,
                         noisePanelArea, noiseSwitchArea;

    int lastNoiseMode = -1;
    int lastNoiseEnabled = -1;
    bool lampOn = true;
    float lampLevel = 1.0f;
    float animationPhase = 0.0f;
    float hissLevel = 0.0f;
    bool hissLevelSettled = true;

    // Opens the download page; tests put a recorder here, empty means the default web browser.
    std::function<void (const juce::URL&)> openInBrowser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TaveluneContent)
};
