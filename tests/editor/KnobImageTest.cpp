/*
 * Checks the embedded knob picture three ways: its PNG header fields read straight from the bytes,
 * the decoded image's size and alpha shape, and that two look-and-feels given getKnobImage hold
 * the same image data.
 */
#include "editor/KnobImage.h"
#include "editor/SynthwaveLookAndFeel.h"
#include "resources/KnobPng.h"

#include <gtest/gtest.h>

TEST (KnobImage, EmbeddedFileIs512SquareRgbaPng)
{
    // The signature (8), IHDR length and type (8), IHDR data (13) and CRC (4) make 33 bytes, so
    // this keeps the reads below inside the array.
    ASSERT_GT (knob_pngSize, 33);
    const auto* bytes = knob_png;
    const auto bigEndian = [bytes] (int offset) { return (int) juce::ByteOrder::bigEndianInt (bytes + offset); };

    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes + 1, 3), "PNG");
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes + 12, 4), "IHDR");
    // In the PNG format the IHDR width and height are big-endian 32-bit values at offsets 16 and
    // 20.
    EXPECT_EQ (bigEndian (16), 512);
    EXPECT_EQ (bigEndian (20), 512);
    EXPECT_EQ (bytes[24], 8);  // bits per channel
    EXPECT_EQ (bytes[25], 6);  // RGBA
    EXPECT_EQ (bytes[28], 0);  // not interlaced
}

TEST (KnobImage, DecodesToDiscFillingSquare)
{
    const auto image = getKnobImage();
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 512);
    EXPECT_EQ (image.getHeight(), 512);
    EXPECT_TRUE (image.hasAlphaChannel());

    // Transparent outside the disc, opaque inside, touching every edge.
    for (const auto& p : { juce::Point<int> (0, 0), { 511, 0 }, { 0, 511 }, { 511, 511 }, { 60, 60 }, { 451, 451 } })
        EXPECT_EQ (image.getPixelAt (p.x, p.y).getAlpha(), 0) << p.toString();
    // Points two pixels in from each edge are opaque, so the disc reaches all four edges while the
    // corners stay clear.
    for (const auto& p : { juce::Point<int> (256, 256), { 256, 2 }, { 2, 256 }, { 509, 256 }, { 256, 509 }, { 80, 80 } })
        EXPECT_EQ (image.getPixelAt (p.x, p.y).getAlpha(), 255) << p.toString();
}

TEST (KnobImage, WindowsShareOneDecodedImage)
{
    SynthwaveLookAndFeel first;
    SynthwaveLookAndFeel second;
    first.knobImage = getKnobImage();
    second.knobImage = getKnobImage();

    ASSERT_TRUE (first.knobImage.isValid());
    // juce::Image equality compares the shared pixel data, so two separate decodes would not be
    // equal.
    EXPECT_EQ (first.knobImage, second.knobImage); // same pixel data, not an equal copy
}
