#pragma once

#include "editor/KnobTable.h"

struct PresetValue
{
    const char* parameterId;
    float value; // in the parameter's own units
};

struct PresetDefinition
{
    const char* name;
    std::array<PresetValue, kNumKnobs> values; // in knob order
};

int getNumPresets();

// The caller keeps index within 0 to getNumPresets() - 1.
const PresetDefinition& getPreset (int index);
