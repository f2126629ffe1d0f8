// The display's glowing title and the maker's logo, read back from whole-content renders.
#include "PaintingFixture.h"

namespace
{
using Kind = DrawingRecorder::Kind;

const juce::Colour kTitleInk { 0xffbdfcff };
constexpr float kPi = juce::MathConstants<float>::pi;
} // namespace

// glowPulse = (sin (phase x 1.5) x 0.5 + 0.5) x lampLevel, and the picture depends on the phase and
// the lamp only through it (with no rays, which turn with the phase).
TEST_F (PaintingTest, TitleGlowFollowsThePulse)
{
    const auto lampOff = renderContent ({ 0.0f, 0.0f, 0.0f });
    const auto pulseAtTrough = renderContent ({ 0.0f, -kPi / 3.0f, 1.0f });
    EXPECT_TRUE (sameImages (lampOff, pulseAtTrough));

    const auto halfLampAtCrest = renderContent ({ 0.0f, kPi / 3.0f, 0.5f });
    const auto fullLampAtRest = renderContent ({ 0.0f, 0.0f, 1.0f });
    EXPECT_TRUE (sameImages (halfLampAtCrest, fullLampAtRest));

    EXPECT_FALSE (sameImages (lampOff, fullLampAtRest));
}

// Each of the eight letters is drawn nine times: four copies 2.4 away (left, right, up, down) at
// 0.16 x glow, four 1.2 away at 0.28 x glow, then the letter itself, opaque. glowPulse 0 gives a
// glow of 0.35 (alphas 14 and 25), glowPulse 1 a glow of 0.7 (29 and 50).
TEST_F (PaintingTest, TitleGlowPassesCarryTheirAlphas)
{
    struct Case { const char* name; Animation animation; int innerAlpha, outerAlpha; };
    const Case cases[] = {
        { "glowPulse 0", { 0.0f, 0.0f, 0.0f }, 14, 25 },
        { "glowPulse 1", { 0.0f, kPi / 3.0f, 1.0f }, 29, 50 },
    };

    const juce::Point<float> offsets[] = { { -1.0f, 0.0f }, { 1.0f, 0.0f }, { 0.0f, -1.0f }, { 0.0f, 1.0f } };

    for (const auto& c : cases)
    {
        const auto title = recordDrawing (c.animation)->find (Kind::glyphs, [] (const auto& shape)
        {
            return shape.colour.withAlpha (1.0f) == kTitleInk && shape.line.getStart().y > 126.0f;
        });

        ASSERT_EQ (title.size(), 72u) << c.name;

        const auto letter = [&] (size_t pass, size_t offset, size_t i) { return title[pass * 32 + offset * 8 + i]; };

        for (size_t i = 0; i < 8; ++i)
        {
            const auto main = title[64 + i];
            EXPECT_EQ (main.colour, kTitleInk) << c.name;

            for (size_t o = 0; o < 4; ++o)
            {
                const auto far = letter (0, o, i);
                const auto close = letter (1, o, i);
                EXPECT_EQ ((int) far.colour.getAlpha(), c.innerAlpha) << c.name;
                EXPECT_EQ ((int) close.colour.getAlpha(), c.outerAlpha) << c.name;
                EXPECT_LT (far.line.getStart().getDistanceFrom (main.line.getStart() + offsets[o] * 2.4f), 0.001f)
                    << c.name << ", letter " << i << ", offset " << o;
                EXPECT_LT (close.line.getStart().getDistanceFrom (main.line.getStart() + offsets[o] * 1.2f), 0.001f)
                    << c.name << ", letter " << i << ", offset " << o;
            }
        }
    }
}

// The star: outer radius 6.032 around (31.032, 64.032), its top point at (31.032, 58), filled from
// cyan at the top left to pink at the bottom right; the word 4 pixels right of the star's square.
TEST_F (PaintingTest, MakerLogoSitsInTheTopLeftCorner)
{
    const auto picture = renderContent();

    // Lighter than the night sky and the palms behind it.
    const auto isStar = [&] (int x, int y)
    {
        const auto p = picture.getPixelAt (x, y);
        return p.getRed() + p.getGreen() + p.getBlue() > 250;
    };

    juce::Rectangle<int> star;
    for (int y = 52; y < 78; ++y)
        for (int x = 17; x < 39; ++x)
            if (isStar (x, y))
                star = star.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : star.getUnion ({ x, y, 1, 1 });

    // The points reach 25.3 and 36.8 across, 58 and 68.9 down; their thin tips light little.
    EXPECT_NEAR (star.getX(), 25, 1);
    EXPECT_NEAR (star.getRight(), 37, 1);
    EXPECT_NEAR (star.getY(), 58, 1);
    EXPECT_NEAR (star.getBottom(), 69, 1);

    // Upper left arm cyan, lower right arm pink; the middle half-way between.
    const auto upperLeft = picture.getPixelAt (27, 63);
    const auto lowerRight = picture.getPixelAt (33, 67);
    EXPECT_GT (upperLeft.getGreen(), upperLeft.getRed() + 30);
    EXPECT_GT (lowerRight.getRed(), lowerRight.getGreen() + 30);
    EXPECT_TRUE (colourNear (picture.getPixelAt (31, 63), lerp (juce::Colour (0xff35e0ff), juce::Colour (0xffff3ea5), 0.5f), 10));

    // The word's ink, set from the box's left edge at 41.064.
    const juce::Font font (juce::FontOptions (juce::Font::getDefaultSansSerifFontName(), 9.88f, juce::Font::bold));
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, "quillmereAudio", 41.064f, 0.0f);
    juce::Path outline;
    glyphs.createPath (outline);

    const auto ink = inkColumns (picture, { 38, 56, 140, 16 }, [] (juce::Colour p) { return p.getGreen() > 120; });
    EXPECT_NEAR ((float) ink.getStart(), outline.getBounds().getX(), 1.0f);
    EXPECT_NEAR ((float) ink.getEnd(), outline.getBounds().getRight(), 1.0f);
}
