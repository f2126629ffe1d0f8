#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loads a VST3 bundle the way a DAW does: scan the module, then instantiate its effect class.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::String& bundlePath,
                                                       double sampleRate, int blockSize);

// The parameter whose ID text (such as "wowDepth"), VST3 ID or name is idOrName, letter case aside;
// throws when there is none.
juce::AudioProcessorParameter& findParameter (juce::AudioPluginInstance& plugin, const juce::String& idOrName);

// Sets a parameter from "value in its own units" or one of its value texts; throws when the value
// lies outside the parameter's range or names none of its states.
void setParameterFromText (juce::AudioProcessorParameter& parameter, const juce::String& valueText);

// Reads a state file written by 'state --save' into the plug-in.
void loadStateFile (juce::AudioPluginInstance& plugin, const juce::File& file);
