#include "plugin/FiniteParameter.h"

#include <atomic>
#include <cmath>
#include <type_traits>

namespace
{
// JUCE keeps each parameter's value in a private member, `value`, which only its own setValue
// writes, storing first and checking nothing. An explicit instantiation may name a private member,
// so StoredValueName hands out a pointer to it, for FiniteParameter::setValue to store in the
// same way once the value has been checked. Should JUCE rename the member, this fails to compile.
std::atomic<float> juce::AudioParameterFloat::* storedValue (juce::AudioParameterFloat*);
std::atomic<float> juce::AudioParameterBool::* storedValue (juce::AudioParameterBool*);
std::atomic<float> juce::AudioParameterChoice::* storedValue (juce::AudioParameterChoice*);

template <typename Base, std::atomic<float> Base::* member>
struct StoredValueName
{
    friend std::atomic<float> Base::* storedValue (Base*) { return member; }
};

template struct StoredValueName<juce::AudioParameterFloat, &juce::AudioParameterFloat::value>;
template struct StoredValueName<juce::AudioParameterBool, &juce::AudioParameterBool::value>;
template struct StoredValueName<juce::AudioParameterChoice, &juce::AudioParameterChoice::value>;
} // namespace

// What JUCE's setValue stores for each kind: a switch keeps the normalised value as it is, the
// others the snapped value in their own units. JUCE's change hook after the store is empty.
template <typename Base>
void FiniteParameter<Base>::setValue (float newValue)
{
    if (! std::isfinite (newValue))
        return;

    auto& stored = this->*storedValue (static_cast<Base*> (this));

    if constexpr (std::is_same_v<Base, juce::AudioParameterBool>)
        stored = newValue;
    else
        stored = this->convertFrom0to1 (newValue);
}

template class FiniteParameter<juce::AudioParameterFloat>;
template class FiniteParameter<juce::AudioParameterBool>;
template class FiniteParameter<juce::AudioParameterChoice>;
