/*
 * Carves the component's bounds from the top down: a header row for the size box, update badge and
 * preset box, then the display strip, then the machine frame, whose inside holds a title line, the
 * WOW and TAPE panels side by side and the NOISE panel below. Each removeFrom call shrinks the
 * rectangle it is called on, so the order of the calls fixes the layout. resized keeps these
 * rectangles in members that the painting code draws frames and captions into, and it sets every
 * control's bounds, the knobs through layoutKnob.
 */
#include "editor/TaveluneContent.h"

#include <initializer_list>

namespace
{
// Header row: size box, update badge, preset box.
constexpr int kMarginX = 16;
constexpr int kMarginY = 12;
constexpr int kHeaderHeight = 30;
constexpr int kComboBoxWidth = 180;
constexpr int kComboBoxInsetY = 1;
constexpr int kBadgeInsetX = 10;
constexpr int kBadgeInsetY = 3;

// Display strip and machine frame.
constexpr int kHeaderGap = 10;
constexpr int kDisplayHeight = 104;
constexpr int kDisplayGap = 14;
constexpr int kMachineInset = 10;
constexpr int kMachineTitleHeight = 22;
constexpr int kMachineTitleGap = 2;
constexpr int kPanelRowHeight = 132;
constexpr int kPanelGap = 8;

// Panels and knobs.
constexpr int kPanelInset = 4;
constexpr int kPanelCaptionHeight = 16;
constexpr int kKnobBlockMaxHeight = 107;
constexpr int kKnobCaptionHeight = 16;
constexpr int kSliderWidth = 80;
constexpr int kSliderHeight = 91;

// The switch column at the right of the NOISE panel.
constexpr int kSwitchColumnCaptionBand = 18;
constexpr int kSwitchColumnWidth = 140;
constexpr int kSwitchColumnInsetX = 8;
constexpr int kSwitchColumnInsetY = 6;
constexpr int kKnobStripReservedForSwitches = 148;
constexpr int kNoiseCaptionHeight = 14;
constexpr int kModeCaptionHeight = 16;
constexpr int kSwitchRowHeight = 26;
constexpr int kNoiseSwitchWidth = 96;
constexpr int kNoiseSwitchHeight = 24;
constexpr int kModeButtonStripWidth = 120;
constexpr int kModeButtonHeight = 24;
constexpr int kModeButtonWidth = 58;
} // namespace

void TaveluneContent::resized()
{
    auto area = getLocalBounds().reduced (kMarginX, kMarginY);

    auto header = area.removeFromTop (kHeaderHeight);
    // Both combo boxes take 180 from opposite ends of the 30-high header and lose a pixel above
    // and below, so each is 28 high; the badge gets what lies between them, less 10 at each side
    // and 3 above and below.
    sizeBox.setBounds (header.removeFromLeft (kComboBoxWidth).reduced (0, kComboBoxInsetY));
    presetBox.setBounds (header.removeFromRight (kComboBoxWidth).reduced (0, kComboBoxInsetY));
    updateBadge.setBounds (header.reduced (kBadgeInsetX, kBadgeInsetY));

    area.removeFromTop (kHeaderGap);
    displayArea = area.removeFromTop (kDisplayHeight);
    area.removeFromTop (kDisplayGap);
    machinePanelArea = area;

    auto inner = machinePanelArea.reduced (kMachineInset);
    machineTitleArea = inner.removeFromTop (kMachineTitleHeight);
    inner.removeFromTop (kMachineTitleGap);
    auto panelRow = inner.removeFromTop (kPanelRowHeight);
    // The gap comes off before halving, and integer division gives any odd pixel to TAPE: a
    // 601-wide row makes WOW 296 and TAPE 297.
    wowPanelArea = panelRow.removeFromLeft ((panelRow.getWidth() - kPanelGap) / 2);
    panelRow.removeFromLeft (kPanelGap);
    tapePanelArea = panelRow;
    inner.removeFromTop (kPanelGap);
    noisePanelArea = inner;

    auto switchColumn = noisePanelArea.reduced (kPanelInset);
    switchColumn.removeFromTop (kSwitchColumnCaptionBand);
    // The column keeps the panel's inset and caption band and ends up 124 wide; the NOISE knob
    // strip reserves 148 from the same inset edge, so 8 pixels separate its last cell from the
    // column.
    noiseSwitchArea = switchColumn.removeFromRight (kSwitchColumnWidth).reduced (kSwitchColumnInsetX, kSwitchColumnInsetY);

    // Side by side below the panel's caption band, in equal cells; reservedRight stays free.
    const auto layoutKnobRow = [this] (juce::Rectangle<int> panel, std::initializer_list<int> knobs, int reservedRight)
    {
        auto strip = panel.reduced (kPanelInset);
        strip.removeFromTop (kPanelCaptionHeight);
        strip.removeFromRight (reservedRight);
        // With three knobs, integer division leaves up to two pixels unused at the strip's right
        // end.
        const auto cellWidth = strip.getWidth() / (int) knobs.size();
        int k = 0;

        for (const auto knob : knobs)
            layoutKnob (knob, { strip.getX() + k++ * cellWidth, strip.getY(), cellWidth, strip.getHeight() });
    };

    // Knob numbers are rows of the knob table.
    layoutKnobRow (wowPanelArea, { 0, 1, 2 }, 0);
    layoutKnobRow (tapePanelArea, { 6, 7, 8 }, 0);
    layoutKnobRow (noisePanelArea, { 3, 4, 5 }, kKnobStripReservedForSwitches);

    // Stacked as a 14-high caption band, the 26-high switch row, a 16-high caption band and the
    // 26-high mode row; the painting code puts its MODE caption 40 down to match.
    auto column = noiseSwitchArea;
    column.removeFromTop (kNoiseCaptionHeight);
    noiseSwitch.setBounds (column.removeFromTop (kSwitchRowHeight).withSizeKeepingCentre (kNoiseSwitchWidth, kNoiseSwitchHeight));
    column.removeFromTop (kModeCaptionHeight);
    auto modeButtons = column.removeFromTop (kSwitchRowHeight).withSizeKeepingCentre (kModeButtonStripWidth, kModeButtonHeight);
    contButton.setBounds (modeButtons.removeFromLeft (kModeButtonWidth));
    trigButton.setBounds (modeButtons.removeFromRight (kModeButtonWidth));
}

void TaveluneContent::layoutKnob (int knob, juce::Rectangle<int> cell)
{
    // In a WOW or TAPE panel the cell is 108 high (132 less 8 inset less 16 caption), so the block
    // is 107 and starts at the cell's top; the slider's top is then blockY + 16 + 45 − 45 = blockY
    // + 16. Both knobLabels and knobSliders are indexed by the knob number.
    const auto blockHeight = juce::jmin (cell.getHeight(), kKnobBlockMaxHeight);
    const auto blockY = cell.getY() + (cell.getHeight() - blockHeight) / 2;

    knobLabels[(size_t) knob].setBounds (cell.getX(), blockY, cell.getWidth(), kKnobCaptionHeight);
    knobSliders[(size_t) knob].setBounds (cell.getX() + cell.getWidth() / 2 - kSliderWidth / 2,
                                          blockY + kKnobCaptionHeight + (blockHeight - kKnobCaptionHeight) / 2 - kSliderHeight / 2,
                                          kSliderWidth, kSliderHeight);
}
