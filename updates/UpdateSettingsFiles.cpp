#include "updates/UpdateSettingsFiles.h"

#include "updates/SetAsideFile.h"
#include "updates/SettingsText.h"

namespace
{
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

        if (const auto common = readSettingsFile (commonFile))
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
    const auto values = readSettingsFile (userFile);

    // The checker saves this file: what it holds must survive a save and the next reading.
    if (values.has_value() && writeSettingsText (*values).has_value())
        return std::make_unique<SettingsFile> (userFile, *values);

    if (! setAside (userFile))
        return nullptr;

    return std::make_unique<SettingsFile> (userFile, juce::StringPairArray (false));
}
