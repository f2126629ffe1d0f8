/*
 * Builds every control of the design surface and binds the knobs and the noise switch to the
 * processor's parameters. It then fills the preset and size boxes, starts the update check and
 * starts the animation timer. Knob i takes its caption from kKnobLabels[i] and its parameter from
 * kKnobParamIds[i], so both tables must stay in the same order.
 */
#include "editor/TaveluneContent.h"

#include "editor/InterfaceSizes.h"
#include "editor/KnobImage.h"
#include "editor/Palette.h"
#include "editor/ParameterAttachment.h"
#include "editor/Presets.h"
#include "plugin/ParameterIds.h"

namespace
{
constexpr int kValueBoxWidth = 56;
constexpr int kValueBoxHeight = 15;
constexpr float kKnobCaptionFontHeight = 12.0f;
constexpr float kValueBoxHighlightAlpha = 0.4f;

const char* const kNoPresetText = "TAPE DECAY";
const char* const kNoSizeText = "SETTINGS";
} // namespace

TaveluneContent::TaveluneContent (TaveluneAudioProcessor& p)
    : processorRef (p)
{
    setLookAndFeel (&synthwaveLookAndFeel);
    // Where this image is null, the look-and-feel draws the vector knob instead.
    synthwaveLookAndFeel.knobImage = getKnobImage();

    auto& apvts = processorRef.apvts;

    for (int i = 0; i < kNumKnobs; ++i)
    {
        auto& slider = knobSliders[(size_t) i];
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, kValueBoxWidth, kValueBoxHeight);
        slider.setColour (juce::Slider::textBoxTextColourId, kNeonCyan);
        slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
        slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
        slider.setColour (juce::Slider::textBoxHighlightColourId, atAlpha (kNeonMagenta, kValueBoxHighlightAlpha));
        addAndMakeVisible (slider);

        auto& label = knobLabels[(size_t) i];
        label.setText (kKnobLabels[(size_t) i], juce::dontSendNotification);
        label.setJustificationType (juce::Justification::centred);
        label.setFont (juce::Font (juce::FontOptions (kKnobCaptionFontHeight, juce::Font::bold)));
        addAndMakeVisible (label);

        // The attachment is kept in knobAttachments, so the binding lasts as long as the content.
        knobAttachments[(size_t) i] = attachToParameter<juce::AudioProcessorValueTreeState::SliderAttachment> (
            apvts, kKnobParamIds[(size_t) i], slider);
    }

    noiseSwitch.setClickingTogglesState (true);
    addAndMakeVisible (noiseSwitch);

    noiseEnabledAttachment = attachToParameter<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        apvts, ParameterIds::noiseEnabled, noiseSwitch);

    contButton.onClick = [this] { handleContClick(); };
    addAndMakeVisible (contButton);
    trigButton.onClick = [this] { handleTrigClick(); };
    addAndMakeVisible (trigButton);

    noiseSwitch.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    contButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    trigButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    // Preset k gets item ID k + 1, because a combo box treats ID 0 as nothing selected.
    for (int k = 0; k < getNumPresets(); ++k)
        presetBox.addItem (getPreset (k).name, k + 1);

    // Shown until a preset is picked, since the box starts with no item selected.
    presetBox.setTextWhenNothingSelected (kNoPresetText);
    presetBox.onChange = [this] { handlePresetChange(); };
    addAndMakeVisible (presetBox);

    for (int k = 0; k < (int) std::size (kInterfaceSizes); ++k)
        sizeBox.addItem (kInterfaceSizes[k].itemText, k + 1);

    sizeBox.setTextWhenNothingSelected (kNoSizeText);
    sizeBox.onChange = [this] { handleSizeChange(); };
    addAndMakeVisible (sizeBox);

    // The badge is added without being made visible; its own constructor hides it as well.
    addChildComponent (updateBadge);
    updateBadge.onClick = [this] { handleUpdateBadgeClick(); };
    // The callback is set before the check starts, so it is in place for whatever the check
    // reports.
    updateChecker.onUpdateAvailable = [this] (UpdateChecker::Result result) { handleUpdateResult (std::move (result)); };
    updateChecker.checkForUpdatesIfDue();

    // Run once here, before the first timer tick, so that CONT and TRIG match the parameters from
    // the first paint.
    updateNoiseModeButtons();
    // An interval of 33 ms gives about 30 ticks a second.
    startTimer (kAnimationTimerIntervalMs);
}

TaveluneContent::~TaveluneContent()
{
    // No child may still refer to the look-and-feel when it goes.
    setLookAndFeel (nullptr);
}
