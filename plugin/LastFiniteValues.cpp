#include "plugin/LastFiniteValues.h"

#include <cmath>

LastFiniteValues::LastFiniteValues (juce::AudioProcessor& processorToWatch)
    : processor (processorToWatch),
      values ((size_t) processorToWatch.getParameters().size())
{
    for (auto* parameter : processor.getParameters())
        values[(size_t) parameter->getParameterIndex()].store (parameter->getValue(), std::memory_order_relaxed);

    processor.addListener (this);
}

LastFiniteValues::~LastFiniteValues()
{
    processor.removeListener (this);
}

// Called on whichever thread changed the parameter, the audio thread included, from within the
// parameter's own notification: the answer allocates nothing and takes only locks already held.
void LastFiniteValues::audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue)
{
    auto* parameter = processor.getParameters()[parameterIndex];
    auto& lastValue = values[(size_t) parameterIndex];

    if (std::isfinite (newValue))
    {
        lastValue.store (parameter->getValue(), std::memory_order_relaxed);
        return;
    }

    const auto value = lastValue.load (std::memory_order_relaxed);

    if (! juce::exactlyEqual (parameter->getValue(), value))
        parameter->setValue (value);

    parameter->sendValueChangedMessageToListeners (value);
}
