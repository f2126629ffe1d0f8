#include "editor/BoldItalicFont.h"

namespace
{
// JUCE asks a family for its "Bold Italic" face; DejaVu Sans calls that face "Bold Oblique". Finding
// neither, JUCE falls back to the family's plain face with a slant and weight of its own making,
// which come out narrower and lighter.
const char* const kBoldObliqueStyle = "Bold Oblique";
} // namespace

juce::Font boldItalicFont (float height)
{
    const juce::Font font (juce::FontOptions (height, juce::Font::bold | juce::Font::italic));
    const auto styles = font.getAvailableStyles();

    if (styles.contains (font.getTypefaceStyle()) || ! styles.contains (kBoldObliqueStyle))
        return font;

    return font.withTypefaceStyle (kBoldObliqueStyle);
}
