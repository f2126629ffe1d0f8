#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

// Answers a change that hands a parameter a value that is no finite number: the parameter takes
// back its last finite value, and every listener hears that value after the one it was handed.
// An infinite value would otherwise stand as the end of the range it is clamped to, and the
// editor's controls and the host's controller would show the value handed, not the one kept.
//
// Listening to the processor, and from its constructor on, puts it after every other listener.
class LastFiniteValues final : private juce::AudioProcessorListener
{
public:
    explicit LastFiniteValues (juce::AudioProcessor& processorToWatch);
    ~LastFiniteValues() override;

private:
    juce::AudioProcessor& processor;
    std::vector<std::atomic<float>> values;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    JUCE_DECLARE_NON_COPYABLE (LastFiniteValues)
};
