#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>

// A parameter that refuses a value that is NaN or infinite: the value is never stored, so no
// thread, listener, engine block or saved state can ever read one. JUCE's wrapper, the range's
// conversion and snapping and the value-tree state all pass NaN on (and a switch would store an
// infinite value as it is). The check sits before the store, not in a hook after it, because in
// between another thread may already have read what was stored.
//
// JUCE still tells the listeners the value it was handed; KeptValueNotice answers that.
template <typename Base>
class FiniteParameter final : public Base
{
public:
    template <typename... Args>
    explicit FiniteParameter (Args&&... args) : Base (std::forward<Args> (args)...)
    {
    }

private:
    void setValue (float newValue) override;
};

extern template class FiniteParameter<juce::AudioParameterFloat>;
extern template class FiniteParameter<juce::AudioParameterBool>;
extern template class FiniteParameter<juce::AudioParameterChoice>;
