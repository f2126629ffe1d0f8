/*
 * Holds the built-in presets as a fixed table and hands them out by index. Each preset lists all
 * nine knob parameters in knob order, with values in each parameter's own units.
 */
#include "editor/Presets.h"

#include "plugin/ParameterIds.h"

namespace
{
using namespace ParameterIds;

// Each row is filled by position, so its entries must stay in kKnobParamIds order. From one preset
// to the next, drift, hiss, hiss age and age rise while hiss tone falls; the last two presets
// lower the output by 1 and 2.
constexpr PresetDefinition kPresets[] = {
    { "01 - WORN",      { { { wowRate, 0.9f }, { wowDepth, 18.0f }, { wowDrift, 12.0f },
                            { hiss, 10.0f }, { hissTone, 70.0f }, { hissAge, 8.0f },
                            { age, 30.0f }, { mix, 100.0f }, { output, 0.0f } } } },
    { "02 - DUSTY",     { { { wowRate, 1.3f }, { wowDepth, 30.0f }, { wowDrift, 22.0f },
                            { hiss, 22.0f }, { hissTone, 62.0f }, { hissAge, 18.0f },
                            { age, 48.0f }, { mix, 100.0f }, { output, 0.0f } } } },
    { "03 - WARPED",    { { { wowRate, 1.8f }, { wowDepth, 45.0f }, { wowDrift, 38.0f },
                            { hiss, 38.0f }, { hissTone, 54.0f }, { hissAge, 32.0f },
                            { age, 65.0f }, { mix, 100.0f }, { output, 0.0f } } } },
    { "04 - DAMAGED",   { { { wowRate, 1.4f }, { wowDepth, 15.0f }, { wowDrift, 55.0f },
                            { hiss, 58.0f }, { hissTone, 45.0f }, { hissAge, 52.0f },
                            { age, 82.0f }, { mix, 100.0f }, { output, -1.0f } } } },
    { "05 - DESTROYED", { { { wowRate, 1.8f }, { wowDepth, 25.0f }, { wowDrift, 85.0f },
                            { hiss, 80.0f }, { hissTone, 35.0f }, { hissAge, 78.0f },
                            { age, 100.0f }, { mix, 100.0f }, { output, -2.0f } } } },
};
} // namespace

int getNumPresets()
{
    // The count comes from the table's size, so adding a row needs no other change.
    return (int) std::size (kPresets);
}

const PresetDefinition& getPreset (int index)
{
    // Indexes the table directly and relies on the caller to keep index in range.
    return kPresets[index];
}
