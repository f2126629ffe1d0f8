/*
 * Paints the editor back to front: background, the display with its glowing title, the machine
 * frame and title, the three recessed panels and the switch column's captions, each layer covering
 * the one before. All drawing is in design coordinates, against the fixed design size and the
 * rectangles resized stores. Every caption goes through drawSpacedText, which sets letters one by
 * one with extra tracking and a shadow under each.
 */
#include "editor/TaveluneContent.h"

#include "editor/InterfaceSizes.h"
#include "editor/Palette.h"
#include "editor/SpacedLetters.h"

#include <cmath>

namespace
{
const juce::Colour kBackgroundTop { 0xff2a2733 };
const juce::Colour kBackgroundBottom { 0xff17151d };

// Scan lines: one random alpha per row, between 0.01 and 0.026, alternately white and black.
constexpr int kScanLineSeed = 7;
constexpr float kScanLineAlphaBase = 0.01f;
constexpr float kScanLineAlphaSpread = 0.016f;

// The vignette darkens towards the edges from a point in the upper middle.
const juce::Point<float> kVignetteCentre { 340.0f, 160.0f };
constexpr float kVignetteRadius = 365.0f;
constexpr juce::uint8 kVignetteEdgeAlpha = 107;

// Title glow: breathes with the animation phase, dimmed by the flickering lamp.
constexpr float kGlowPulseRate = 1.5f;

// Machine frame.
constexpr float kMachineCorner = 6.0f;
constexpr juce::uint8 kMachineFillAlpha = 56;
constexpr juce::uint8 kMachineEdgeAlpha = 140;
constexpr juce::uint8 kMachineHighlightAlpha = 18;
constexpr juce::uint8 kAccentLineAlpha = 128;
constexpr float kAccentLineInset = 10.0f;

// Recessed panels.
constexpr float kPanelCorner = 5.0f;
constexpr juce::uint8 kPanelFillAlpha = 66;
constexpr juce::uint8 kPanelTopEdgeAlpha = 153;
constexpr juce::uint8 kPanelBottomEdgeAlpha = 23;
constexpr juce::uint8 kPanelOutlineAlpha = 76;
constexpr float kPanelEdgeInset = 4.0f;
constexpr float kPanelTopEdgeThickness = 1.2f;
constexpr int kPanelCaptionInset = 6;
constexpr int kPanelCaptionHeight = 17;
constexpr float kPanelCaptionFontHeight = 10.5f;
constexpr float kPanelCaptionTracking = 2.2f;

// Captions.
constexpr juce::uint8 kTextShadowAlpha = 140;
constexpr float kMachineTitleFontHeight = 12.0f;
constexpr float kMachineTitleTracking = 3.4f;
constexpr float kSwitchCaptionFontHeight = 9.0f;
constexpr float kSwitchCaptionTracking = 2.0f;
constexpr int kNoiseCaptionHeight = 14;
constexpr int kModeCaptionOffset = 40;
constexpr int kModeCaptionHeight = 16;

// A frame's outline runs through the middle of its outermost pixels.
juce::Rectangle<float> pixelCentred (juce::Rectangle<int> area)
{
    // For { 10, 10, 100, 50 } this gives 10.5, 10.5, 99 by 49, so a 1.0 stroke fills pixel columns
    // 10 and 109 whole instead of half-lighting two columns at each side.
    return area.toFloat().reduced (0.5f);
}
} // namespace

void TaveluneContent::paint (juce::Graphics& g)
{
    drawBackground (g);

    // The sine's −1..1 becomes 0..1 before the lamp's level scales it; with the lamp off, at a
    // level of 0.05, the glow hardly breathes.
    const auto glowPulse = (std::sin (animationPhase * kGlowPulseRate) * 0.5f + 0.5f) * lampLevel;
    drawDisplay (g, displayArea, glowPulse);

    drawMachinePanel (g, machinePanelArea, kNeonCyan);
    drawSpacedText (g, machineTitleArea, "TAPE MACHINE", kMachineTitleFontHeight, kTextLight, kMachineTitleTracking);
    drawPanel (g, wowPanelArea, "WOW");
    drawPanel (g, tapePanelArea, "TAPE");
    drawPanel (g, noisePanelArea, "NOISE");

    // The switch captions keep their heights whatever the switch area's height.
    const auto x = noiseSwitchArea.getX();
    // MODE's offset of 40 is the 14-high caption band plus the 26-high switch row that resized
    // stacks above the mode caption.
    const auto y = noiseSwitchArea.getY();
    const auto w = noiseSwitchArea.getWidth();
    drawSpacedText (g, { x, y, w, kNoiseCaptionHeight }, "NOISE", kSwitchCaptionFontHeight, kTextDim,
                    kSwitchCaptionTracking);
    drawSpacedText (g, { x, y + kModeCaptionOffset, w, kModeCaptionHeight }, "MODE", kSwitchCaptionFontHeight,
                    kTextDim, kSwitchCaptionTracking);
}

void TaveluneContent::drawBackground (juce::Graphics& g) const
{
    // The design surface, not the component's bounds: the editor scales the whole surface.
    const juce::Rectangle<int> surface { 0, 0, kDesignWidth, kDesignHeight };

    g.setGradientFill (juce::ColourGradient (kBackgroundTop, 0.0f, 0.0f,
                                             kBackgroundBottom, 0.0f, (float) kDesignHeight, false));
    g.fillRect (surface);

    // A fresh generator on every call: the same rows on every repaint.
    juce::Random random (kScanLineSeed);

    for (int y = 0; y < kDesignHeight; ++y)
    {
        // A computed alpha is rounded as it comes (JUCE's float withAlpha), not snapped as atAlpha's
        // fixed fractions are.
        const auto alpha = kScanLineAlphaBase + kScanLineAlphaSpread * random.nextFloat();
        g.setColour ((y % 2 == 0 ? kWhite : kBlack).withAlpha (alpha));
        g.fillRect (juce::Rectangle<float> (0.0f, (float) y, (float) kDesignWidth, 1.0f));
    }

    // Radial from kVignetteCentre: clear there, reaching black at alpha 107 at 365 units, the
    // distance to the second point straight below the centre.
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, kVignetteCentre,
                                             kBlack.withAlpha (kVignetteEdgeAlpha),
                                             kVignetteCentre.translated (0.0f, kVignetteRadius), true));
    g.fillRect (surface);
}

void TaveluneContent::drawMachinePanel (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour accent) const
{
    const auto r = pixelCentred (area);

    g.setColour (kBlack.withAlpha (kMachineFillAlpha));
    g.fillRoundedRectangle (r, kMachineCorner);

    g.setColour (kBlack.withAlpha (kMachineEdgeAlpha));
    g.drawRoundedRectangle (r, kMachineCorner, 1.0f);

    g.setColour (kWhite.withAlpha (kMachineHighlightAlpha));
    // The same outline again, one pixel lower and in faint white, reads as a lit edge beneath the
    // dark one.
    g.drawRoundedRectangle (r.translated (0.0f, 1.0f), kMachineCorner, 1.0f);

    g.setColour (accent.withAlpha (kAccentLineAlpha));
    // A one-pixel accent line just inside the top edge, stopping 10 short of each side.
    g.fillRect (juce::Rectangle<float> (r.getX() + kAccentLineInset, r.getY() + 1.0f,
                                        r.getWidth() - 2.0f * kAccentLineInset, 1.0f));
}

void TaveluneContent::drawPanel (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& caption) const
{
    const auto r = pixelCentred (area);

    g.setColour (kBlack.withAlpha (kPanelFillAlpha));
    g.fillRoundedRectangle (r, kPanelCorner);

    g.setColour (kBlack.withAlpha (kPanelTopEdgeAlpha));
    // A dark line along the top and a faint light one along the bottom, both 4 short of each end,
    // make the panel look sunk in.
    g.drawLine (r.getX() + kPanelEdgeInset, r.getY() + 0.5f, r.getRight() - kPanelEdgeInset, r.getY() + 0.5f,
                kPanelTopEdgeThickness);

    g.setColour (kWhite.withAlpha (kPanelBottomEdgeAlpha));
    g.drawLine (r.getX() + kPanelEdgeInset, r.getBottom() - 0.5f, r.getRight() - kPanelEdgeInset,
                r.getBottom() - 0.5f, 1.0f);

    g.setColour (kBlack.withAlpha (kPanelOutlineAlpha));
    g.drawRoundedRectangle (r, kPanelCorner, 1.0f);

    if (caption.isEmpty())
        return;

    // Clamped so a small panel gives an empty or shorter strip, never negative sizes: a panel 8
    // wide gives width 0, a panel 10 high a strip 10 high.
    const juce::Rectangle<int> captionStrip { area.getX() + kPanelCaptionInset, area.getY(),
                                              juce::jmax (0, area.getWidth() - 2 * kPanelCaptionInset),
                                              juce::jmin (kPanelCaptionHeight, juce::jmax (0, area.getHeight())) };
    drawSpacedText (g, captionStrip, caption, kPanelCaptionFontHeight, kTextLight, kPanelCaptionTracking);
}

void TaveluneContent::drawSpacedText (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text,
                                      float fontHeight, juce::Colour colour, float tracking) const
{
    const juce::Font font (juce::FontOptions (juce::Font::getDefaultSansSerifFontName(), fontHeight, juce::Font::bold));
    g.setFont (font);

    // Centred on the area's whole-pixel centre; wider text overflows both sides alike.
    const SpacedLetters line (font, text, tracking);
    // The letters' box is placed from the area's centre and the font height alone, so captions of
    // one font height line up whatever their areas' heights.
    const auto top = (float) area.getCentreY() - fontHeight * kLetterTopAboveCentre;
    const auto boxHeight = fontHeight * kLetterBoxHeight;

    line.forEachLetter ((float) area.getCentreX() - line.totalWidth * 0.5f,
                        [&] (const juce::String& letter, float x, float width)
    {
        // The shadow copy goes down first, one pixel lower, so the coloured letter lies over it.
        g.setColour (kBlack.withAlpha (kTextShadowAlpha));
        g.drawText (letter, juce::Rectangle<float> (x, top + 1.0f, width, boxHeight), juce::Justification::centredLeft, true);
        g.setColour (colour);
        g.drawText (letter, juce::Rectangle<float> (x, top, width, boxHeight), juce::Justification::centredLeft, true);
    });
}
