#include "plugin/TaveluneAudioProcessor.h"

// The value-tree state starts each parameter's raw value, and its value in the tree, at the default
// taken to the normalised range and back without snapping (15.000001 for "hiss"); only a later
// change puts it on the step grid. A fresh instance holds the snapped defaults from the start. The
// first change the state hears of a parameter is always taken, however close to the old value;
// the tree is written here because the state would judge the snapped value too close to copy.
void TaveluneAudioProcessor::holdSnappedDefaults()
{
    for (auto* parameter : getParameters())
    {
        auto& ranged = static_cast<juce::RangedAudioParameter&> (*parameter);
        const auto& id = ranged.getParameterID();

        ranged.setValueNotifyingHost (ranged.getDefaultValue());
        apvts.state.getChildWithProperty ("id", id).setProperty ("value", apvts.getRawParameterValue (id)->load(), nullptr);
    }
}
