/*
 * Fills the two per-knob tables in one shared order, so entry i gives both the parameter ID and
 * the caption of knob i.
 */
#include "editor/KnobTable.h"

#include "plugin/ParameterIds.h"

const std::array<juce::String, kNumKnobs> kKnobParamIds {
    ParameterIds::wowRate, ParameterIds::wowDepth, ParameterIds::wowDrift,
    ParameterIds::hiss, ParameterIds::hissTone, ParameterIds::hissAge,
    ParameterIds::age, ParameterIds::mix, ParameterIds::output
};

const std::array<juce::String, kNumKnobs> kKnobLabels {
    "RATE", "DEPTH", "DRIFT", "LEVEL", "TONE", "WEAR", "AGE", "MIX", "OUTPUT"
};
