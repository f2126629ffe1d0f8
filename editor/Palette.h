#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

// The window's nine opaque colours, shared by the painting, the look-and-feel and the badge.
inline const juce::Colour kSunYellow   { 0xffffd319 };
inline const juce::Colour kSunPink     { 0xffff2975 };
inline const juce::Colour kPanelInk    { 0xff16121f };
inline const juce::Colour kNeonCyan    { 0xff16e0f0 };
inline const juce::Colour kTextDim     { 0xff847e93 };
inline const juce::Colour kTextLight   { 0xffb9b4c4 };
inline const juce::Colour kWhite       { 0xffffffff };
inline const juce::Colour kBlack       { 0xff000000 };
inline const juce::Colour kNeonMagenta { 0xffff2bd6 };

// The alpha byte for a fraction: fraction x 255, halves to the even byte (0.3 -> 76, 0.1 -> 26).
// The product is first snapped to hundredths so that float noise in the fraction cannot move a
// half (76.5) off its tie.
inline juce::uint8 alphaByte (float fraction)
{
    const auto hundredths = std::round ((double) juce::jlimit (0.0f, 1.0f, fraction) * 25500.0);
    return (juce::uint8) std::nearbyint (hundredths / 100.0);
}

// The colour with its alpha replaced by the given fraction.
inline juce::Colour atAlpha (juce::Colour colour, float fraction)
{
    return colour.withAlpha (alphaByte (fraction));
}
