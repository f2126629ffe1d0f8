#include "plugin/KeptValueNotice.h"

#include <cmath>

KeptValueNotice::KeptValueNotice (juce::AudioProcessor& processorToWatch) : processor (processorToWatch)
{
    processor.addListener (this);
}

KeptValueNotice::~KeptValueNotice()
{
    processor.removeListener (this);
}

// Called on whichever thread changed the parameter, the audio thread included, from within the
// parameter's own notification: it allocates nothing and takes only the listener lock that thread
// already holds. The value told is finite, so telling it comes back here once and goes no further.
void KeptValueNotice::audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue)
{
    if (std::isfinite (newValue))
        return;

    if (auto* parameter = processor.getParameters()[parameterIndex])
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
}
