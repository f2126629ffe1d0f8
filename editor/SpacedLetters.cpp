#include "editor/SpacedLetters.h"

SpacedLetters::SpacedLetters (const juce::Font& font, const juce::String& text, float trackingToUse)
    : tracking (trackingToUse)
{
    // A letter's width is its glyph box with whitespace included, so a space keeps its advance.
    for (int i = 0; i < text.length(); ++i)
    {
        letters.add (text.substring (i, i + 1));
        widths.add (juce::GlyphArrangement::getStringWidth (font, letters[i]));
        totalWidth += widths[i] + tracking;
    }

    // Tracking goes only between letters.
    if (! letters.isEmpty())
        totalWidth -= tracking;
}
