#include "editor/KnobTable.h"

const std::array<juce::String, kNumKnobs> kKnobParamIds {
    "wowRate", "wowDepth", "wowDrift", "hiss", "hissTone", "hissAge", "age", "mix", "output"
};

const std::array<juce::String, kNumKnobs> kKnobLabels {
    "RATE", "DEPTH", "DRIFT", "LEVEL", "TONE", "WEAR", "AGE", "MIX", "OUTPUT"
};
