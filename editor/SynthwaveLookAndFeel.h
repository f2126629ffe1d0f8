#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The neon synthwave look of the window's framework controls: colour defaults for the framework's
// own drawing, and fixed-colour drawing of the mode buttons, the noise switch, the combo boxes and
// the knobs.
class SynthwaveLookAndFeel : public juce::LookAndFeel_V4
{
public:
    SynthwaveLookAndFeel();
    ~SynthwaveLookAndFeel() override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;

    // Defined in RotaryKnobDrawing.cpp.
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    // The face drawn on every knob; null draws the vector knob instead.
    juce::Image knobImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthwaveLookAndFeel)
};
