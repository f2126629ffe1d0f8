#pragma once

// The update checker's settings file in the test program's temporary home folder (TestMain points
// HOME there). Every test that makes an update checker, directly or by building the editor's
// content, starts from a state it chose here: no file (the checker fetches) or a remembered answer.
#include <juce_data_structures/juce_data_structures.h>

inline juce::File getUpdateSettingsFile()
{
    return juce::File ("~/.config/Quillmere Audio/Tavelune.settings");
}

// Replaces the settings file with one holding exactly these keys and values; none removes the file.
inline void prepareUpdateSettings (const juce::StringPairArray& values = {})
{
    const auto file = getUpdateSettingsFile();
    file.deleteFile();

    if (values.size() == 0)
        return;

    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    juce::PropertiesFile settings (file, options);

    for (const auto& key : values.getAllKeys())
        settings.setValue (key, values[key]);

    settings.save();
}

// A settings file holding an answer of a moment ago, which a checker reads instead of the feed.
inline void rememberUpdateAnswer (const juce::String& version, const juce::String& url = {})
{
    juce::StringPairArray values;
    values.set ("lastUpdateCheck", juce::String (juce::Time::currentTimeMillis()));
    values.set ("lastSeenVersion", version);
    values.set ("lastSeenUrl", url);
    prepareUpdateSettings (values);
}

// What the settings file (or another file in its format) holds now, read from disk; empty when
// there is no file.
inline juce::StringPairArray readUpdateSettings (const juce::File& file = getUpdateSettingsFile())
{
    if (! file.existsAsFile())
        return {};

    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return juce::PropertiesFile (file, options).getAllProperties();
}
