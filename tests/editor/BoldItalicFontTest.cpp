#include "editor/BoldItalicFont.h"

#include <gtest/gtest.h>

// The window's bold italic texts (the size and preset boxes, the update badge) come from the
// family's real bold oblique face: set-up installs DejaVu Sans with it (fonts-dejavu-extra).
TEST (BoldItalicFont, UsesTheFamilysBoldObliqueFace)
{
    const auto font = boldItalicFont (13.5f);
    const auto typeface = font.getTypefacePtr();
    ASSERT_NE (typeface, nullptr);
    ASSERT_EQ (typeface->getName(), "DejaVu Sans") << "the window's face; set-up installs it";
    ASSERT_TRUE (font.getAvailableStyles().contains ("Bold Oblique")) << "fonts-dejavu-extra is not installed";

    EXPECT_EQ (typeface->getStyle(), "Bold Oblique");
    EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_FLOAT_EQ (font.getHeight(), 13.5f);
    EXPECT_TRUE (font.isBold());
    EXPECT_TRUE (font.isItalic());

    // JUCE's own stand-in, the Book face with a slant and weight of JUCE's making, is 93.7 wide.
    EXPECT_NEAR (juce::GlyphArrangement::getStringWidth (font, "05 - DESTROYED"), 106.7f, 0.05f);
}
