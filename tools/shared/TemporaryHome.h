#pragma once

// A home folder of the process's own while this object lives, deleted afterwards: the user's
// settings are neither read nor changed, and the update check finds a fresh answer naming no newer
// version there, so a window opens without a network request and without an update badge.
#include <juce_data_structures/juce_data_structures.h>

#include <cstdlib>
#include <optional>
#include <string>

class TemporaryHome
{
public:
    explicit TemporaryHome (const juce::String& name)
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile (name, {}, false))
    {
        if (const char* home = std::getenv ("HOME"))
            previousHome = home;

        if (! folder.createDirectory())
            return;

        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);

        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        options.millisecondsBeforeSaving = -1;
        juce::PropertiesFile settings (juce::File ("~/.config/Quillmere Audio/Tavelune.settings"), options);
        settings.setValue ("lastUpdateCheck", juce::String (juce::Time::currentTimeMillis()));
        settings.setValue ("lastSeenVersion", TAVELUNE_VERSION);
        settings.setValue ("lastSeenUrl", juce::String());
        ready = settings.save();
    }

    ~TemporaryHome()
    {
        if (previousHome.has_value())
            ::setenv ("HOME", previousHome->c_str(), 1);
        else
            ::unsetenv ("HOME");

        folder.deleteRecursively();
    }

    // False when the folder or its settings file could not be written.
    bool isReady() const { return ready; }
    const juce::File& getFolder() const { return folder; }

private:
    juce::File folder;
    std::optional<std::string> previousHome;
    bool ready = false;

    JUCE_DECLARE_NON_COPYABLE (TemporaryHome)
};
