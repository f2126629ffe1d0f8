#include "editor/Palette.h"
#include "editor/UpdateBadge.h"
#include "tests/editor/RenderProbe.h"

#include <gtest/gtest.h>

namespace
{
// The badge's place in the header row: 268 x 24.
constexpr int kWidth = 268;
constexpr int kHeight = 24;

juce::Image draw (UpdateBadge& badge, bool highlighted, bool down)
{
    return render (kWidth, kHeight, [&] (juce::Graphics& g) { badge.paintButton (g, highlighted, down); });
}

juce::String badgeText (const juce::String& version)
{
    return "NEW VERSION " + version + juce::String::fromUTF8 ("  \xe2\x80\xa2  DOWNLOAD");
}
} // namespace

TEST (UpdateBadge, StartsHiddenAsUpdateButton)
{
    UpdateBadge badge;
    EXPECT_EQ (badge.getName(), "update");
    EXPECT_EQ (badge.getButtonText(), "update");
    EXPECT_FALSE (badge.isVisible());
    EXPECT_EQ (badge.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_TRUE (badge.getTooltip().isEmpty());
}

TEST (UpdateBadge, SetVersionSetsTooltip)
{
    UpdateBadge badge;
    badge.setVersion ("1.2.0");
    EXPECT_EQ (badge.getTooltip(), "Scarica Tavelune 1.2.0");
    EXPECT_FALSE (badge.isVisible());
}

TEST (UpdateBadge, ShowsVersionInAccentColour)
{
    const struct { const char* name; bool highlighted; bool down; juce::Colour accent; } states[] = {
        { "normal", false, false, kNeonMagenta },
        { "mouse over", true, false, kSunYellow },
        { "pressed", false, true, kSunYellow },
        { "pressed under mouse", true, true, kSunYellow },
    };

    // Blanks around a version are kept.
    for (const auto* version : { "1.2.0", " 2.0 " })
    {
        UpdateBadge badge;
        badge.setBounds (0, 0, kWidth, kHeight);
        badge.setVersion (version);
        // In DejaVu Sans's own bold italic face.
        const auto coverage = textCoverage (kWidth, kHeight, [&] (juce::Graphics& g) {
            g.setFont (juce::Font (juce::FontOptions (11.0f).withStyle ("Bold Oblique")));
            g.drawFittedText (badgeText (version), 0, 0, kWidth, kHeight, juce::Justification::centred, 1);
        });

        for (const auto& s : states)
        {
            const auto image = draw (badge, s.highlighted, s.down);
            // The body is filled evenly, so column 6 gives the background of every text column.
            const auto background = withRowsFrom (image, { 7, kWidth - 7 }, 6);
            EXPECT_TRUE (showsText (image, background, coverage, s.accent)) << version << ", " << s.name;
        }
    }
}

TEST (UpdateBadge, BodyKeepsItsFillAndOutlineTakesAccent)
{
    UpdateBadge badge;
    badge.setBounds (0, 0, kWidth, kHeight);
    badge.setVersion ("1.2.0");
    const auto normal = draw (badge, false, false);
    const auto hover = draw (badge, true, false);
    const auto pressed = draw (badge, false, true);

    for (const auto* image : { &normal, &hover, &pressed })
        EXPECT_TRUE (colourNear (image->getPixelAt (6, 12), over (kTestBackground, atAlpha (kPanelInk, 0.85f))));

    // The left edge at mid height: the innermost glow ring (x 0.2, 1.2 thick) covers 0.8 of
    // pixel 0, then the outline (x 1, 1.4 thick) 0.7 of it.
    const auto edge = [] (juce::Colour accent) {
        return over (over (kTestBackground, atAlpha (accent, 0.1f), 0.8f), accent, 0.7f);
    };
    EXPECT_TRUE (colourNear (normal.getPixelAt (0, 12), edge (kNeonMagenta), 4));
    EXPECT_TRUE (colourNear (hover.getPixelAt (0, 12), edge (kSunYellow), 4));
    EXPECT_TRUE (colourNear (pressed.getPixelAt (0, 12), edge (kSunYellow), 4));

    // The corners show the wider rings: n = 2 and n = 3 too, fainter outwards.
    for (const auto* image : { &normal, &hover, &pressed })
        EXPECT_NE (image->getPixelAt (0, 0), kTestBackground);
}
