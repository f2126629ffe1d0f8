#include "editor/Palette.h"
#include "editor/SynthwaveLookAndFeel.h"
#include "tests/editor/RenderProbe.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour kTrackInk { 0xff2a1b3d };
const juce::Colour kPointerCore { 0xff9dfffe };
const juce::Colour kFaceTop { 0xff500000 };
const juce::Colour kFaceBottom { 0xff000050 };

// A stand-in face: opaque, dark red over dark blue, so its extent and its orientation both show.
juce::Image twoToneFace()
{
    juce::Image face (juce::Image::ARGB, 512, 512, true, juce::SoftwareImageType());
    juce::Graphics g (face);
    g.fillAll (kFaceBottom);
    g.setColour (kFaceTop);
    g.fillRect (0, 0, 512, 256);
    return face;
}

constexpr float kStart = juce::MathConstants<float>::pi * 1.2f;
constexpr float kEnd = juce::MathConstants<float>::pi * 2.8f;
} // namespace

// A knob of the window: rotary area (0, 0, 80, 76), centre (40, 38), arc radius 31.5, knob radius 29.
class RotaryKnob : public ::testing::Test
{
protected:
    SynthwaveLookAndFeel lookAndFeel;
    juce::Slider slider;
    const juce::Point<float> centre { 40.0f, 38.0f };

    juce::Image draw (float sliderPos)
    {
        return render (80, 76, [&] (juce::Graphics& g) {
            lookAndFeel.drawRotarySlider (g, 0, 0, 80, 76, sliderPos, kStart, kEnd, slider);
        });
    }

    // `degrees` clockwise from 12 o'clock.
    juce::Colour at (const juce::Image& image, float radius, float degrees) const
    {
        return pixel (image, centre.getPointOnCircumference (radius, juce::degreesToRadians (degrees)));
    }

    // The direction, in degrees clockwise from 12 o'clock, and the reach of the pixels in a colour.
    struct Stroke { float degrees; float nearest; float farthest; };

    Stroke strokeOf (const juce::Image& image, juce::Colour colour) const
    {
        juce::Point<float> sum;
        auto count = 0;
        Stroke s { 0.0f, 1000.0f, 0.0f };

        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                if (channelDistance (image.getPixelAt (x, y), colour) > 2)
                    continue;

                const juce::Point<float> p { (float) x + 0.5f, (float) y + 0.5f };
                sum += p - centre;
                ++count;
                s.nearest = juce::jmin (s.nearest, p.getDistanceFrom (centre));
                s.farthest = juce::jmax (s.farthest, p.getDistanceFrom (centre));
            }
        }

        EXPECT_GT (count, 0);
        const auto angle = juce::radiansToDegrees (std::atan2 (sum.x, -sum.y));
        s.degrees = angle < 0.0f ? angle + 360.0f : angle;
        return s;
    }
};

TEST_F (RotaryKnob, ImageFillsKnobSquareUnrotated)
{
    lookAndFeel.knobImage = twoToneFace();

    for (const auto pos : { 0.0f, 0.5f, 1.0f })
    {
        const auto image = draw (pos);
        // Inside the square (11, 9, 58, 58), clear of the pointer: top half red, bottom half blue.
        for (const auto& p : { juce::Point<int> (11, 9), { 68, 9 }, { 11, 37 }, { 68, 37 } })
            EXPECT_TRUE (colourNear (image.getPixelAt (p.x, p.y), kFaceTop, 3)) << pos << " at " << p.toString();
        for (const auto& p : { juce::Point<int> (11, 38), { 68, 38 }, { 11, 66 }, { 68, 66 } })
            EXPECT_TRUE (colourNear (image.getPixelAt (p.x, p.y), kFaceBottom, 3)) << pos << " at " << p.toString();

        // Just outside it nothing of the face shows.
        for (const auto& p : { juce::Point<int> (10, 20), { 69, 20 }, { 10, 55 }, { 69, 55 }, { 25, 8 }, { 25, 67 } })
        {
            EXPECT_GT (channelDistance (image.getPixelAt (p.x, p.y), kFaceTop), 20) << pos << " at " << p.toString();
            EXPECT_GT (channelDistance (image.getPixelAt (p.x, p.y), kFaceBottom), 20) << pos << " at " << p.toString();
        }
    }
}

TEST_F (RotaryKnob, ImageIsResampledSmoothly)
{
    // A one-pixel checkerboard: picking single pixels shows black or white, filtering shows greys.
    juce::Image checkerboard (juce::Image::ARGB, 512, 512, true, juce::SoftwareImageType());
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
            checkerboard.setPixelAt (x, y, ((x + y) % 2 == 0) ? juce::Colours::white : juce::Colours::black);
    lookAndFeel.knobImage = checkerboard;

    const auto image = draw (0.0f);
    auto extremes = 0;
    auto total = 0;

    // The face's top half; the pointer points down-left at sliderPos 0.
    for (int y = 10; y < 30; ++y)
    {
        for (int x = 12; x < 68; ++x, ++total)
        {
            const auto c = image.getPixelAt (x, y);
            if (c.getRed() < 20 || c.getRed() > 235)
                ++extremes;
        }
    }

    EXPECT_LT (extremes, total / 4);
}

TEST_F (RotaryKnob, PointerShowsValue)
{
    lookAndFeel.knobImage = twoToneFace();
    const struct { float pos; float degrees; } cases[] = { { 0.0f, 216.0f }, { 0.5f, 360.0f }, { 1.0f, 144.0f }, { 0.25f, 288.0f } };

    for (const auto& c : cases)
    {
        const auto core = strokeOf (draw (c.pos), kPointerCore);
        const auto turn = std::fmod (std::abs (core.degrees - c.degrees), 360.0f);
        EXPECT_LT (juce::jmin (turn, 360.0f - turn), 3.0f) << c.pos << ": " << core.degrees;
        // The core runs from 2.9 to 16.24 pixels out, 2.175 thick with round ends.
        EXPECT_NEAR (core.nearest, 2.9f, 1.5f) << c.pos;
        EXPECT_NEAR (core.farthest, 16.24f, 1.5f) << c.pos;
    }
}

TEST_F (RotaryKnob, PointerGlowsAroundCore)
{
    lookAndFeel.knobImage = twoToneFace();
    const auto image = draw (0.5f);
    // Straight up, 10 pixels out, across the stroke: the core is 2.175 wide (x 38.91 to 41.09), the
    // middle glow 4.35 (37.83 to 42.18), the outer glow 6.96 (36.52 to 43.48).
    const auto outer = atAlpha (kNeonCyan, 0.28f);
    const auto middle = atAlpha (kNeonCyan, 0.55f);
    const struct { int x; juce::Colour colour; } cases[] = {
        { 35, kFaceTop },
        { 36, over (kFaceTop, outer, 0.48f) },
        { 37, over (over (kFaceTop, outer), middle, 0.17f) },
        { 39, kPointerCore },
        { 40, kPointerCore },
        { 42, over (over (kFaceTop, outer), middle, 0.18f) },
        { 43, over (kFaceTop, outer, 0.48f) },
        { 44, kFaceTop },
    };

    for (const auto& c : cases)
        EXPECT_TRUE (colourNear (image.getPixelAt (c.x, 28), c.colour, 3)) << c.x;
}

TEST_F (RotaryKnob, ValueArcCoversTravelledPart)
{
    // At 9 o'clock (270 degrees) and 3 o'clock (90 degrees) on the arc radius: the value line where
    // travelled (cyan on the left, magenta on the right), else the bare track.
    const auto leftLine = lerp (kNeonCyan, kNeonMagenta, (8.5f - 6.0f) / 68.0f);
    const auto rightLine = lerp (kNeonCyan, kNeonMagenta, (71.5f - 6.0f) / 68.0f);
    const struct { float pos; juce::Colour left; juce::Colour right; } cases[] = {
        { 0.0f, kTrackInk, kTrackInk },
        { 0.5f, leftLine, kTrackInk },
        { 1.0f, leftLine, rightLine },
    };

    for (const auto& c : cases)
    {
        const auto image = draw (c.pos);
        EXPECT_TRUE (colourNear (at (image, 31.5f, 270.0f), c.left, 3)) << c.pos;
        EXPECT_TRUE (colourNear (at (image, 31.5f, 90.0f), c.right, 3)) << c.pos;
    }
}

TEST_F (RotaryKnob, GlowFollowsValueAndShadowFallsBelow)
{
    const auto image = draw (0.5f);
    // The glow reaches 4 pixels either side of the arc, only along the travelled part.
    const auto glowed = at (image, 35.0f, 270.0f);
    const auto bare = at (image, 35.0f, 90.0f);
    EXPECT_TRUE (colourNear (glowed, over (bare, atAlpha (kNeonMagenta, 0.2f)), 3));

    // Nothing outside the shadow's circle (centre (40, 43.8), radius 36.25) and the arcs.
    EXPECT_TRUE (colourNear (image.getPixelAt (2, 2), kTestBackground, 0));
    EXPECT_TRUE (colourNear (image.getPixelAt (40, 0), kTestBackground, 0));

    // Below the knob, clear of the disc and the arcs, only the shadow: black fading from alpha 115
    // at (40, 43.22) to nothing 36.83 pixels away. On white, where it shows most.
    const auto onWhite = render (80, 76, [&] (juce::Graphics& g) {
        lookAndFeel.drawRotarySlider (g, 0, 0, 80, 76, 0.5f, kStart, kEnd, slider);
    }, kWhite);

    for (const auto& p : { juce::Point<int> (40, 70), { 40, 73 }, { 25, 72 }, { 62, 70 } })
    {
        const auto fade = 1.0f - p.toFloat().translated (0.5f, 0.5f).getDistanceFrom ({ 40.0f, 43.22f }) / 36.83f;
        EXPECT_TRUE (colourNear (onWhite.getPixelAt (p.x, p.y), over (kWhite, kBlack.withAlpha (0.45f * fade)), 3)) << p.toString();
    }
}

TEST_F (RotaryKnob, VectorKnobWithoutImage)
{
    ASSERT_FALSE (lookAndFeel.knobImage.isValid());
    const auto image = draw (0.5f);

    // Grey disc of radius 29, light at its top edge (y = 9), dark at its bottom (y = 67).
    EXPECT_TRUE (colourNear (image.getPixelAt (30, 11), lerp (juce::Colour (0xffcdd2dc), juce::Colour (0xff34373e), 2.5f / 58.0f), 3));
    EXPECT_TRUE (colourNear (image.getPixelAt (30, 64), lerp (juce::Colour (0xffcdd2dc), juce::Colour (0xff34373e), 55.5f / 58.0f), 3));

    // A white pointer 2.2 thick from 6.79 to 19.91 pixels out, straight up, and no cyan glow.
    const auto pointer = strokeOf (image, kWhite);
    EXPECT_NEAR (pointer.degrees, 0.0f, 3.0f);
    EXPECT_NEAR (pointer.nearest, 6.79f, 1.5f);
    EXPECT_NEAR (pointer.farthest, 19.91f, 1.5f);
    EXPECT_TRUE (colourNear (pixel (image, { 42.5f, 28.5f }), lerp (juce::Colour (0xffcdd2dc), juce::Colour (0xff34373e), 19.5f / 58.0f), 3));
}
