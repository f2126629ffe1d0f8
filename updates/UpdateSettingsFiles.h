#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

// The update checker's settings, kept as juce::ApplicationProperties keeps them: the user's file,
// with the all-users file as the fallback for keys that the user's file lacks. Unlike it, each
// file is checked before JUCE reads it. A user's file that JUCE could not read safely is set aside
// and the settings start empty; an all-users file of that kind, which a user cannot rename, stays
// where it is and is not used.
class UpdateSettingsFiles
{
public:
    explicit UpdateSettingsFiles (const juce::PropertiesFile::Options& storageOptions);

    // The user's settings, opening both files on the first call; null when the user's file could
    // be neither used nor set aside.
    juce::PropertiesFile* getUserSettings();

private:
    std::unique_ptr<juce::PropertiesFile> openUserSettings();

    juce::PropertiesFile::Options options;

    // Where the two files are; tests point them elsewhere.
    friend struct UpdateCheckerTestAccess;
    juce::File userFile, commonFile;

    // The user's settings fall back on the common ones, so they go first.
    bool opened = false;
    std::unique_ptr<juce::PropertiesFile> commonSettings, userSettings;

    JUCE_DECLARE_NON_COPYABLE (UpdateSettingsFiles)
};
