/*
 * Reads the update checker's all-users and user settings files on the first request, and gives the
 * user's settings the common values as their fallback. getUserSettings marks itself opened before
 * reading, so later calls return the same pointer, or null, without reading again. A user file
 * whose values cannot be turned back into settings text is set aside and replaced by empty
 * settings.
 */
#include "updates/UpdateSettingsFiles.h"

#include "updates/SetAsideFile.h"
#include "updates/SettingsText.h"

namespace
{
// The options arrive by value, so setting commonToAllUsers here leaves the caller's copy
// unchanged.
juce::File getDefaultFile (juce::PropertiesFile::Options options, bool commonToAllUsers)
{
    options.commonToAllUsers = commonToAllUsers;
    return options.getDefaultFile();
}
} // namespace

UpdateSettingsFiles::UpdateSettingsFiles (const juce::PropertiesFile::Options& storageOptions)
    : userFile (getDefaultFile (storageOptions, false)),
      commonFile (getDefaultFile (storageOptions, true))
{
}

SettingsFile* UpdateSettingsFiles::getUserSettings()
{
    if (! opened)
    {
        opened = true;

        // When the common file yields no values, commonSettings stays null and the user's settings
        // get no fallback.
        if (const auto common = readSettingsFile (commonFile).values)
        {
            commonSettings = std::make_unique<juce::PropertySet> (false);
            commonSettings->getAllProperties() = *common;
        }

        userSettings = openUserSettings();

        if (userSettings != nullptr)
            userSettings->setFallbackPropertySet (commonSettings.get());
    }

    return userSettings.get();
}

std::unique_ptr<SettingsFile> UpdateSettingsFiles::openUserSettings()
{
    const auto reading = readSettingsFile (userFile);

    // The checker saves this file: what it holds must survive a save and the next reading.
    if (reading.values.has_value() && writeSettingsText (*reading.values).has_value())
        return std::make_unique<SettingsFile> (userFile, reading.file, reading.identity, *reading.values);

    // If the unusable file cannot be set aside, no SettingsFile is made for it.
    if (! setAside (reading.file, reading.identity))
        return nullptr;

    // The new settings start empty and carry FileIdentity::none(), since the file that was read
    // has been set aside.
    return std::make_unique<SettingsFile> (userFile, reading.file, FileIdentity::none(), juce::StringPairArray (false));
}
