/*
 * A self-painted button showing a dark rounded pill with a glow and an outline. The accent is
 * magenta, or sun yellow while the button is hovered or pressed. The text includes the version set
 * through setVersion. It is created hidden and uses a pointing cursor.
 */
#include "editor/UpdateBadge.h"

#include "editor/BoldItalicFont.h"
#include "editor/Palette.h"

namespace
{
constexpr float kCorner = 5.0f;
}

UpdateBadge::UpdateBadge()
    : juce::Button ("update")
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setVisible (false);
}

UpdateBadge::~UpdateBadge() = default;

void UpdateBadge::setVersion (const juce::String& newVersion)
{
    versionText = newVersion;
    setTooltip ("Scarica Tavelune " + newVersion);
    // The text is drawn from versionText, so changing the version needs a repaint.
    repaint();
}

void UpdateBadge::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto accent = (shouldDrawButtonAsDown || shouldDrawButtonAsHighlighted) ? kSunYellow : kNeonMagenta;
    const auto b = getLocalBounds().toFloat().reduced (1.0f);

    g.setColour (atAlpha (kPanelInk, 0.85f));
    g.fillRoundedRectangle (b, kCorner);

    // Glow: three widening rings, fainter outwards.
    for (int n = 3; n >= 1; --n)
    {
        g.setColour (atAlpha (accent, (float) n * 0.1f));
        g.drawRoundedRectangle (b.expanded ((float) n * 0.8f), kCorner + (float) n, 1.2f);
    }

    g.setColour (accent);
    g.drawRoundedRectangle (b, kCorner, 1.4f);

    g.setFont (boldItalicFont (11.0f));
    // A maximum of one line makes long text shrink to fit the bounds instead of wrapping.
    g.drawFittedText ("NEW VERSION " + versionText + juce::String::fromUTF8 ("  \xe2\x80\xa2  DOWNLOAD"),
                      getLocalBounds(), juce::Justification::centred, 1);
}
