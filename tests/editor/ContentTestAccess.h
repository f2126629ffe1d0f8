/*
 * Static functions give tests reach into a TaveluneContent's controls, layout rectangles and
 * animation fields, each taking the content by reference. The control getters return references to
 * the live components, so a test can click, read or restyle them in place. regions and animation
 * instead return copies taken at the moment of the call. tick runs the timer's callback once by
 * hand, while setAnimation, applyPreset, drawGlowTitle and setBrowserLauncher write to or call
 * straight into the content.
 */
#pragma once

// The content's controls and animation state, for tests.
#include "editor/TaveluneContent.h"

struct TaveluneContentTestAccess
{
    // The index goes to the content's knob array unchecked, so callers keep it within that array.
    static juce::Slider& knob (TaveluneContent& c, int i) { return c.knobSliders[(size_t) i]; }
    static juce::Label& caption (TaveluneContent& c, int i) { return c.knobLabels[(size_t) i]; }
    static juce::ComboBox& presetBox (TaveluneContent& c) { return c.presetBox; }
    static juce::ComboBox& sizeBox (TaveluneContent& c) { return c.sizeBox; }
    static UpdateBadge& updateBadge (TaveluneContent& c) { return c.updateBadge; }
    static UpdateChecker& updateChecker (TaveluneContent& c) { return c.updateChecker; }
    static const juce::String& downloadUrl (TaveluneContent& c) { return c.downloadUrl; }
    static juce::ToggleButton& noiseSwitch (TaveluneContent& c) { return c.noiseSwitch; }
    static juce::TextButton& contButton (TaveluneContent& c) { return c.contButton; }
    static juce::TextButton& trigButton (TaveluneContent& c) { return c.trigButton; }

    struct Regions
    {
        // These are copies of the content's areas, so a Regions taken before a resize keeps the
        // old layout.
        juce::Rectangle<int> display, machinePanel, machineTitle, wowPanel, tapePanel, noisePanel, noiseSwitch;
    };

    static Regions regions (const TaveluneContent& c)
    {
        return { c.displayArea, c.machinePanelArea, c.machineTitleArea, c.wowPanelArea,
                 c.tapePanelArea, c.noisePanelArea, c.noiseSwitchArea };
    }

    struct Animation
    {
        // The field order must match the brace list in animation() below, which fills these fields
        // by position.
        int lastNoiseMode, lastNoiseEnabled;
        bool lampOn;
        float lampLevel, animationPhase, hissLevel;
        bool hissLevelSettled;
    };

    static Animation animation (const TaveluneContent& c)
    {
        return { c.lastNoiseMode, c.lastNoiseEnabled, c.lampOn, c.lampLevel, c.animationPhase,
                 c.hissLevel, c.hissLevelSettled };
    }

    // One call is one tick, whether or not the real timer is running.
    static void tick (TaveluneContent& c) { c.timerCallback(); }

    // The three values the painting animates with, as the timer would leave them.
    static void setAnimation (TaveluneContent& c, float hissLevel, float animationPhase, float lampLevel)
    {
        // lampOn and hissLevelSettled are left as they were, so the next tick starts from them.
        c.hissLevel = hissLevel;
        c.animationPhase = animationPhase;
        c.lampLevel = lampLevel;
    }

    static void drawGlowTitle (const TaveluneContent& c, juce::Graphics& g, juce::Rectangle<float> band,
                               const juce::String& text, float fontHeight, juce::Colour colour, float tracking, float glow)
    {
        c.drawGlowTitle (g, band, text, fontHeight, colour, tracking, glow);
    }
    static void applyPreset (TaveluneContent& c, int index) { c.applyPreset (index); }

    // Replaces the content's openInBrowser function, so whatever the content hands it reaches the
    // test's launcher instead.
    static void setBrowserLauncher (TaveluneContent& c, std::function<void (const juce::URL&)> launcher)
    {
        c.openInBrowser = std::move (launcher);
    }
};
