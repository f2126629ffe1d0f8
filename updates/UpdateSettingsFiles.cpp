#include "updates/UpdateSettingsFiles.h"

#include "updates/SafeSettingsFile.h"
#include "updates/SetAsideFile.h"

namespace
{
juce::File getDefaultFile (juce::PropertiesFile::Options options, bool commonToAllUsers)
{
    options.commonToAllUsers = commonToAllUsers;
    return options.getDefaultFile();
}
} // namespace

UpdateSettingsFiles::UpdateSettingsFiles (const juce::PropertiesFile::Options& storageOptions)
    : options (storageOptions),
      userFile (getDefaultFile (storageOptions, false)),
      commonFile (getDefaultFile (storageOptions, true))
{
}

juce::PropertiesFile* UpdateSettingsFiles::getUserSettings()
{
    if (! opened)
    {
        opened = true;

        if (isSafeSettingsFile (commonFile))
            commonSettings = std::make_unique<juce::PropertiesFile> (commonFile, options);

        userSettings = openUserSettings();

        if (userSettings != nullptr)
            userSettings->setFallbackPropertySet (commonSettings.get());
    }

    return userSettings.get();
}

std::unique_ptr<juce::PropertiesFile> UpdateSettingsFiles::openUserSettings()
{
    if (isSafeSettingsFile (userFile))
    {
        auto settings = std::make_unique<juce::PropertiesFile> (userFile, options);

        if (hasOnlySafeValues (*settings))
            return settings;
    }

    if (! setAside (userFile))
        return nullptr;

    return std::make_unique<juce::PropertiesFile> (userFile, options);
}
