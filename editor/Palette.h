#pragma once

#include <juce_graphics/juce_graphics.h>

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

// The colour with its alpha replaced by a fraction: the fraction, clamped to 0..1, times 255 in
// single precision, rounded halves to the even byte (0.3 -> 76, 0.1 -> 26, 0.7 -> 178), which is
// what juce::Colour::withAlpha does with a float.
inline juce::Colour atAlpha (juce::Colour colour, float fraction)
{
    return colour.withAlpha (fraction);
}

inline juce::uint8 alphaByte (float fraction)
{
    return atAlpha (kBlack, fraction).getAlpha();
}
