/*
 * Paints two parts of the display: a centred, letter-spaced title with a soft glow, and a small
 * logo made of a gradient star with a word beside it. The title is laid out one character at a
 * time through SpacedLetters. The same letters are then drawn nine times: four shifted copies for
 * each of the two glow passes, and finally the unshifted line in full colour on top. The logo
 * scales both its star and its font with the area's height, and places the word just right of the
 * star with a dark drop shadow beneath it.
 */
#include "editor/TaveluneContent.h"

#include "editor/DisplayInk.h"
#include "editor/Palette.h"
#include "editor/SpacedLetters.h"

#include <cmath>

namespace
{
// The title's glow: two rings of copies around each letter, the farther one fainter.
struct GlowPass
{
    // Distance in pixels that each copy is shifted left, right, up and down.
    float offset;
    // Multiplied by the caller's glow argument to give the copies' alpha.
    float alpha;
};

// The wide, faint ring is drawn first so the nearer, stronger ring paints over it; with glow 1 the
// copies sit at 2.4 px with alpha 0.16, then at 1.2 px with alpha 0.28.
constexpr GlowPass kGlowPasses[] = { { 2.4f, 0.16f }, { 1.2f, 0.28f } };

// The maker's logo: a five-pointed star and the maker's word beside it.
const juce::Colour kLogoStarFrom { 0xff35e0ff };
const juce::Colour kLogoStarTo { 0xffff3ea5 };
const char* const kMakerWord = "quillmereAudio";

constexpr int kStarPoints = 5;
// The star's outer radius is this fraction of the area height, and its inner radius is
// kStarInnerRadius times that outer radius.
constexpr float kStarRadius = 0.058f;
constexpr float kStarInnerRadius = 0.45f;
constexpr float kStarInsetX = 9.0f;
constexpr float kStarInsetY = 6.0f;
// The word's font height is this fraction of the area height.
constexpr float kLogoFontHeight = 0.095f;
constexpr float kWordGap = 4.0f;
// The word box is centred on the star's centre line: its top is 0.8 font heights above that line
// and the box is 1.6 font heights tall.
constexpr float kWordBoxHalfHeight = 0.8f;
constexpr float kWordBoxHeight = 1.6f;
// Extra pixels added to the measured word width so the word fits its box without being shortened.
constexpr float kWordBoxSlack = 2.0f;
} // namespace

void TaveluneContent::drawGlowTitle (juce::Graphics& g, juce::Rectangle<float> band, const juce::String& text,
                                     float fontHeight, juce::Colour colour, float tracking, float glow) const
{
    // The font is set before the empty check, so g is left with this font whichever way the method
    // returns.
    const juce::Font font (juce::FontOptions (juce::Font::getDefaultMonospacedFontName(), fontHeight, juce::Font::bold));
    g.setFont (font);

    if (text.isEmpty())
        return;

    const SpacedLetters line (font, text, tracking);
    const auto left = band.getX() + band.getWidth() * 0.5f - line.totalWidth * 0.5f;
    // Puts the letter boxes' top kLetterTopAboveCentre font heights above the band's centre; at
    // fontHeight 20 that is 12.4 px above, in boxes 28 px tall.
    const auto top = band.getY() + band.getHeight() * 0.5f - fontHeight * kLetterTopAboveCentre;
    const auto boxHeight = fontHeight * kLetterBoxHeight;

    // Draws the whole line shifted by offset; the glow passes use non-zero offsets and the final
    // line uses a zero offset.
    const auto drawLetters = [&] (juce::Point<float> offset)
    {
        line.forEachLetter (left, [&] (const juce::String& letter, float x, float width)
        {
            g.drawText (letter, juce::Rectangle<float> (x + offset.x, top + offset.y, width, boxHeight),
                        juce::Justification::centredLeft, true);
        });
    };

    for (const auto& pass : kGlowPasses)
    {
        // A glow of 0 makes every copy fully transparent; pass alpha 0.28 with glow 0.5 gives
        // 0.14.
        g.setColour (colour.withAlpha (pass.alpha * glow));

        for (const auto offset : { juce::Point<float> (-pass.offset, 0.0f), juce::Point<float> (pass.offset, 0.0f),
                                   juce::Point<float> (0.0f, -pass.offset), juce::Point<float> (0.0f, pass.offset) })
            drawLetters (offset);
    }

    // The sharp line is drawn last and unshifted, so it sits on top of all eight glow copies.
    g.setColour (colour);
    drawLetters ({});
}

void TaveluneContent::drawMakerLogo (juce::Graphics& g, juce::Rectangle<float> area) const
{
    // For an area 100 tall, the outer radius is 5.8 and the inner radius is 2.61.
    const auto outer = area.getHeight() * kStarRadius;
    // Insets the centre so the star's bounding square starts kStarInsetX and kStarInsetY in from
    // the area's top-left corner.
    const auto cx = area.getX() + kStarInsetX + outer;
    const auto cy = area.getY() + kStarInsetY + outer;
    const auto inner = outer * kStarInnerRadius;

    // Clockwise on the screen from the top point, alternating outer and inner points.
    juce::Path star;

    for (int k = 0; k < kStarPoints; ++k)
    {
        // At a = 0 the point is straight up, because x uses sin and y subtracts cos with y growing
        // downward; each step turns 72 degrees.
        const auto a = (float) k * juce::MathConstants<float>::twoPi / (float) kStarPoints;
        const juce::Point<float> tip { cx + std::sin (a) * outer, cy - std::cos (a) * outer };

        if (k == 0)
            star.startNewSubPath (tip);
        else
            star.lineTo (tip);

        // Each inner vertex lies half a step (36 degrees) past its tip, which gives ten vertices
        // alternating between the two radii.
        const auto between = a + juce::MathConstants<float>::pi / (float) kStarPoints;
        star.lineTo (cx + std::sin (between) * inner, cy - std::cos (between) * inner);
    }

    star.closeSubPath();

    // The gradient runs along the diagonal of the star's bounding square, from top-left to
    // bottom-right.
    g.setGradientFill (juce::ColourGradient (kLogoStarFrom, cx - outer, cy - outer, kLogoStarTo, cx + outer, cy + outer, false));
    g.fillPath (star);

    const auto fontHeight = area.getHeight() * kLogoFontHeight;
    const juce::Font font (juce::FontOptions (juce::Font::getDefaultSansSerifFontName(), fontHeight, juce::Font::bold));
    g.setFont (font);

    // The word box starts kWordGap pixels right of the star's rightmost extent.
    const juce::Rectangle<float> wordBox { cx + outer + kWordGap, cy - fontHeight * kWordBoxHalfHeight,
                                           juce::GlyphArrangement::getStringWidth (font, kMakerWord) + kWordBoxSlack,
                                           fontHeight * kWordBoxHeight };

    // A shadow copy is drawn one pixel lower in translucent black, then the word is drawn over it.
    g.setColour (atAlpha (kBlack, 0.45f));
    g.drawText (kMakerWord, wordBox.translated (0.0f, 1.0f), juce::Justification::centredLeft, true);
    g.setColour (atAlpha (kDisplayInk, 0.8f));
    g.drawText (kMakerWord, wordBox, juce::Justification::centredLeft, true);
}
