#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The ID texts of Tavelune's parameters, such as "wowDepth". VST3 carries each only as a number
// derived from it, so the harness keeps the texts to print them beside the names and to match them
// whatever their letter case.

// The VST3 parameter ID JUCE's wrapper derives from a parameter's ID text.
juce::uint32 vst3ParameterIdForText (const juce::String& idText);

// The parameter's VST3 ID as JUCE's hosting reports it, empty for a parameter of no VST3 plug-in.
juce::String vst3ParameterIdOf (const juce::AudioProcessorParameter& parameter);

// The parameter's ID text, or empty when the harness does not know it.
juce::String parameterIdTextOf (const juce::AudioProcessorParameter& parameter);
