#include "editor/Palette.h"

#include <gtest/gtest.h>

TEST (Palette, OpaqueColours)
{
    const struct { const char* name; juce::Colour colour; juce::uint32 argb; } cases[] = {
        { "kSunYellow", kSunYellow, 0xffffd319 },   { "kSunPink", kSunPink, 0xffff2975 },
        { "kPanelInk", kPanelInk, 0xff16121f },     { "kNeonCyan", kNeonCyan, 0xff16e0f0 },
        { "kTextDim", kTextDim, 0xff847e93 },       { "kTextLight", kTextLight, 0xffb9b4c4 },
        { "kWhite", kWhite, 0xffffffff },           { "kBlack", kBlack, 0xff000000 },
        { "kNeonMagenta", kNeonMagenta, 0xffff2bd6 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.colour.getARGB(), c.argb) << c.name;
}

// Every fraction the window paints with, and the byte it must become: halves go to the even byte.
constexpr struct { float fraction; int byte; } kAlphaCases[] = {
    { 0.0f, 0 },    { 0.05f, 13 },  { 0.08f, 20 },  { 0.1f, 26 },   { 0.14f, 36 },  { 0.16f, 41 },
    { 0.2f, 51 },   { 0.28f, 71 },  { 0.3f, 76 },   { 0.35f, 89 },  { 0.4f, 102 },  { 0.45f, 115 },
    { 0.5f, 128 },  { 0.55f, 140 }, { 0.65f, 166 }, { 0.7f, 178 },  { 0.75f, 191 }, { 0.85f, 217 },
    { 0.9f, 230 },  { 1.0f, 255 },
};

TEST (Palette, AlphaFractionRoundsHalvesToEven)
{
    for (const auto& c : kAlphaCases)
    {
        const auto colour = atAlpha (kNeonCyan, c.fraction);
        EXPECT_EQ (colour.getAlpha(), c.byte) << c.fraction;
        EXPECT_EQ (colour.withAlpha ((juce::uint8) 255), kNeonCyan) << c.fraction;
    }
}

// Computed alphas in the painting go through juce::Colour::withAlpha (float); this JUCE rounds the
// same way (its roundToInt rounds halves to even), which a JUCE update could change.
TEST (Palette, FrameworkWithAlphaAgrees)
{
    for (const auto& c : kAlphaCases)
        EXPECT_EQ (kWhite.withAlpha (c.fraction).getAlpha(), c.byte) << c.fraction;
}
