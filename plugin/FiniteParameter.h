#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <utility>

namespace FiniteParameterDetail
{
// The argument of each kind's change hook.
template <typename Base> struct ChangedValue;
template <> struct ChangedValue<juce::AudioParameterFloat>  { using type = float; };
template <> struct ChangedValue<juce::AudioParameterBool>   { using type = bool; };
template <> struct ChangedValue<juce::AudioParameterChoice> { using type = int; };
} // namespace FiniteParameterDetail

// A parameter that never keeps a value that is NaN or infinite. JUCE's wrapper, the range's
// conversion and snapping and the value-tree state all pass NaN on (and a switch stores an
// infinite value as it is), so the engine's filters and the saved state would hold it. JUCE keeps
// the stored value private, and its change hook, called right after the value is stored, is the
// one place a subclass sees each new value: there the last finite value is put back before any
// listener reads it, the value-tree state whose copy the engine reads included. What the
// listeners are told afterwards is LastFiniteValues' part.
template <typename Base>
class FiniteParameter final : public Base
{
public:
    template <typename... Args>
    explicit FiniteParameter (Args&&... args)
        : Base (std::forward<Args> (args)...),
          lastFiniteValue (asParameter().getValue())
    {
    }

private:
    std::atomic<float> lastFiniteValue;

    juce::AudioProcessorParameter& asParameter() { return *this; }

    void valueChanged (typename FiniteParameterDetail::ChangedValue<Base>::type) override
    {
        const auto normalised = asParameter().getValue();

        if (std::isfinite (normalised))
            lastFiniteValue.store (normalised, std::memory_order_relaxed);
        else
            asParameter().setValue (lastFiniteValue.load (std::memory_order_relaxed));
    }
};
