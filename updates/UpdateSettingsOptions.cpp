#include "updates/UpdateSettingsOptions.h"

namespace
{
// JUCE puts a Linux settings folder straight into the home folder. The user's application-data
// folder there is ~/.config (JUCE's userApplicationDataDirectory), so the folder goes below it.
#if JUCE_LINUX
const char* const kSettingsFolderName = ".config/Quillmere Audio";
#else
const char* const kSettingsFolderName = "Quillmere Audio";
#endif

constexpr int kMillisecondsBeforeSaving = 3000;
} // namespace

juce::PropertiesFile::Options makeUpdateSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Tavelune";
    options.filenameSuffix = ".settings";
    options.folderName = kSettingsFolderName;
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = kMillisecondsBeforeSaving;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}
