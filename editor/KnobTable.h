#pragma once

#include <juce_core/juce_core.h>

#include <array>

inline constexpr int kNumKnobs = 9;

// Knob i is bound to parameter kKnobParamIds[i] and captioned kKnobLabels[i]; the presets list
// their values in the same order.
extern const std::array<juce::String, kNumKnobs> kKnobParamIds;
extern const std::array<juce::String, kNumKnobs> kKnobLabels;
