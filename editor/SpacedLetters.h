#pragma once

#include <juce_graphics/juce_graphics.h>

// Where a letter-spaced line sits around its centre line, as multiples of the font height.
inline constexpr float kLetterTopAboveCentre = 0.62f;
inline constexpr float kLetterBoxHeight = 1.4f;

// A line of text laid out one character at a time, each in a box of its own measured width, with
// `tracking` pixels between neighbours.
struct SpacedLetters
{
    SpacedLetters (const juce::Font& font, const juce::String& text, float trackingToUse);

    // Calls draw (letter, x, width) for every letter in order, the first at startX.
    template <typename DrawLetter>
    void forEachLetter (float startX, DrawLetter&& draw) const
    {
        auto x = startX;

        for (int i = 0; i < letters.size(); ++i)
        {
            draw (letters[i], x, widths[i]);
            x += widths[i] + tracking;
        }
    }

    juce::StringArray letters;
    juce::Array<float> widths;
    float tracking;
    float totalWidth = 0.0f;
};
