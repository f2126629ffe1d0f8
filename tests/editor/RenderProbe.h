#pragma once

// Rendering controls headlessly with JUCE's software renderer and reading back what they drew.
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <functional>

// Opaque, and unlike any colour the controls draw.
inline const juce::Colour kTestBackground { 0xff203040 };

inline juce::Image render (int width, int height, const std::function<void (juce::Graphics&)>& paint,
                           juce::Colour background = kTestBackground)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (background);
    paint (g);
    return image;
}

inline juce::Colour pixel (const juce::Image& image, juce::Point<float> p)
{
    return image.getPixelAt ((int) std::floor (p.x), (int) std::floor (p.y));
}

inline int channelDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getAlpha() - b.getAlpha()), std::abs (a.getRed() - b.getRed()),
                       std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()));
}

inline ::testing::AssertionResult colourNear (juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    if (channelDistance (actual, expected) <= tolerance)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "colour #" << actual.toDisplayString (true) << ", expected #"
                                         << expected.toDisplayString (true) << " within " << tolerance;
}

// `above` (possibly translucent) laid over `below` at the given coverage.
inline juce::Colour over (juce::Colour below, juce::Colour above, float coverage = 1.0f)
{
    const auto a = above.getFloatAlpha() * coverage;
    const auto mixChannel = [a] (juce::uint8 b, juce::uint8 t) { return (juce::uint8) juce::roundToInt (b + (t - b) * a); };
    return juce::Colour (mixChannel (below.getRed(), above.getRed()), mixChannel (below.getGreen(), above.getGreen()),
                         mixChannel (below.getBlue(), above.getBlue()), below.getAlpha());
}

// The colour a linear gradient from `from` to `to` has at proportion p.
inline juce::Colour lerp (juce::Colour from, juce::Colour to, float p)
{
    return over (from, to.withAlpha (1.0f), p);
}

// Text drawn white on black in an image of the given size: its red channel is the text's coverage.
inline juce::Image textCoverage (int width, int height, const std::function<void (juce::Graphics&)>& drawText)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    g.setColour (juce::Colours::white);
    drawText (g);
    return image;
}

// Checks that `actual` is `background` with `ink` laid over it exactly where the reference text
// covers it, over the whole image. That fixes the text's font, size, place and colour at once.
inline ::testing::AssertionResult showsText (const juce::Image& actual, const juce::Image& background,
                                             const juce::Image& coverage, juce::Colour ink, int tolerance = 4)
{
    auto worst = 0;
    juce::Point<int> worstAt;
    auto covered = 0.0f;

    for (int y = 0; y < actual.getHeight(); ++y)
    {
        for (int x = 0; x < actual.getWidth(); ++x)
        {
            const auto c = coverage.getPixelAt (x, y).getFloatRed();
            covered = juce::jmax (covered, c);
            const auto error = channelDistance (actual.getPixelAt (x, y), over (background.getPixelAt (x, y), ink, c));

            if (error > worst)
            {
                worst = error;
                worstAt = { x, y };
            }
        }
    }

    if (covered < 0.9f)
        return ::testing::AssertionFailure() << "the reference text covers no pixel";

    if (worst <= tolerance)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "pixel " << worstAt.x << ", " << worstAt.y << " is off by " << worst
                                         << ": #" << actual.getPixelAt (worstAt.x, worstAt.y).toDisplayString (true);
}

// The image with each pixel of `columns` replaced by the pixel at column `source` of its row: the
// background under a text on a face whose colour changes only from row to row.
inline juce::Image withRowsFrom (const juce::Image& image, juce::Range<int> columns, int source)
{
    auto copy = image.createCopy();

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = columns.getStart(); x < columns.getEnd(); ++x)
            copy.setPixelAt (x, y, image.getPixelAt (source, y));

    return copy;
}
