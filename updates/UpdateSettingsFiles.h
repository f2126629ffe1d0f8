#pragma once

#include "updates/SettingsFile.h"

#include <memory>

// The update checker's settings, kept as juce::ApplicationProperties keeps them: the user's file,
// with the all-users file as the fallback for keys that the user's file lacks. Unlike it, each
// file is read once and checked before JUCE parses it (see readSettingsFile). A user's file that
// cannot be read, that holds no settings JUCE can read safely, or whose settings could not be
// written back and read again, is set aside and the settings start empty; where it cannot be set
// aside, or another file has taken its name since it was read, nothing is written there. An
// all-users file of that kind, which a user cannot rename, stays where it is and is not used.
class UpdateSettingsFiles
{
public:
    explicit UpdateSettingsFiles (const juce::PropertiesFile::Options& storageOptions);

    // The user's settings, reading both files on the first call; null when the user's file could
    // be neither used nor set aside.
    SettingsFile* getUserSettings();

private:
    std::unique_ptr<SettingsFile> openUserSettings();

    // Where the two files are; tests point them elsewhere.
    friend struct UpdateCheckerTestAccess;
    juce::File userFile, commonFile;

    // The user's settings fall back on the common ones, so they go first.
    bool opened = false;
    std::unique_ptr<juce::PropertySet> commonSettings;
    std::unique_ptr<SettingsFile> userSettings;

    JUCE_DECLARE_NON_COPYABLE (UpdateSettingsFiles)
};
