#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Where and how the update checker keeps its settings file: Tavelune.settings, as XML, in the
// folder "Quillmere Audio" of the user's application-data folder.
juce::PropertiesFile::Options makeUpdateSettingsOptions();
