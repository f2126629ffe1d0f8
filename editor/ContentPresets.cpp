#include "editor/TaveluneContent.h"

#include "editor/ParameterGesture.h"
#include "editor/Presets.h"

void TaveluneContent::handlePresetChange()
{
    const auto id = presetBox.getSelectedId();

    if (id <= 0)
        return;

    applyPreset (id - 1);
}

// One change gesture per parameter, in knob order, so a host records each as a knob turn.
void TaveluneContent::applyPreset (int index)
{
    if (index < 0 || index >= getNumPresets())
        return;

    for (const auto& presetValue : getPreset (index).values)
        if (auto* parameter = processorRef.apvts.getParameter (presetValue.parameterId))
            setParameterAsGesture (*parameter, presetValue.value);
}
