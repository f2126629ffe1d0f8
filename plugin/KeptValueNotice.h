#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// JUCE tells a parameter's listeners the value it was handed even when the parameter refused it
// (see FiniteParameter.h), so the editor's controls and the host's controller would show a value
// that is no number, or the end of the range an infinite one was clamped to. After such a value,
// every listener is told the value the parameter holds, which is always finite. Nothing is kept
// here: whatever other threads do meanwhile, the value told is one the parameter stored.
//
// Listening to the processor, and from its constructor on, puts it after every other listener.
class KeptValueNotice final : private juce::AudioProcessorListener
{
public:
    explicit KeptValueNotice (juce::AudioProcessor& processorToWatch);
    ~KeptValueNotice() override;

private:
    juce::AudioProcessor& processor;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    JUCE_DECLARE_NON_COPYABLE (KeptValueNotice)
};
