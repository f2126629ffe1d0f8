#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

// What the settings file holds, read once: its bytes, at most one more than a settings file may
// hold, checked and parsed as they are (see readSettingsText). An empty set when there is no file.
// Nothing when a file is there that cannot be read, is no plain file (a FIFO, say, whose reader
// would wait for ever), or does not hold settings that JUCE can read safely.
std::optional<juce::StringPairArray> readSettingsFile (const juce::File& file);

// The user's settings, kept in their file in the format juce::PropertiesFile writes, without
// reading the file again: they start from what readSettingsFile gave. A save writes a new file in
// place of the old one, and only a file that reads back (see writeSettingsText); the destructor
// saves what is still unsaved.
class SettingsFile : public juce::PropertySet
{
public:
    SettingsFile (const juce::File& file, const juce::StringPairArray& values);
    ~SettingsFile() override;

    // Any thread. True when nothing was left unsaved, or the save succeeded.
    bool saveIfNeeded();

protected:
    void propertyChanged() override;

private:
    bool save();

    const juce::File file;
    bool needsWriting = false; // guarded by getLock()

    JUCE_DECLARE_NON_COPYABLE (SettingsFile)
};
