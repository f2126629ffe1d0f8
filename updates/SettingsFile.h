#pragma once

#include "updates/FileIdentity.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

// What the settings file held when it was read, and which file that was.
struct SettingsFileReading
{
    // The file read: the settings file's name, or the file its symbolic links name (see
    // followLinks); the link itself when it cannot be followed.
    juce::File file;
    FileIdentity identity;

    // Its bytes, at most one more than a settings file may hold, checked and parsed as they are
    // (see readSettingsText). An empty set when there is no file. Nothing when a file is there
    // that cannot be read, is no plain file (a FIFO, say, whose reader would wait for ever), or
    // does not hold settings that JUCE can read safely.
    std::optional<juce::StringPairArray> values;
};

// Reads the settings file of this name, once.
SettingsFileReading readSettingsFile (const juce::File& name);

// The user's settings, kept in their file in the format juce::PropertiesFile writes, without
// reading the file again: they start from the values read. A save writes a new file beside the
// file read, and only one that reads back (see writeSettingsText), then puts it in that file's
// place with that file's permission bits. It does so only while the name still stands for the
// file read, unchanged, or for nothing when nothing was there: a file that another program has put
// there meanwhile is left as it is, and read at the next opening. A link stays a link. The
// destructor saves what is still unsaved.
class SettingsFile : public juce::PropertySet
{
public:
    // The values read from fileRead, which the settings file's name stood for then.
    SettingsFile (const juce::File& name, const juce::File& fileRead, const FileIdentity& identity,
                  const juce::StringPairArray& values);
    ~SettingsFile() override;

    // Any thread. True when nothing was left unsaved, or the save succeeded.
    bool saveIfNeeded();

protected:
    void propertyChanged() override;

private:
    bool save();
    bool putInPlace (const juce::File& newFile);

    const juce::File name, file;
    FileIdentity identity;     // of the file read, then of the last one saved; guarded by getLock()
    bool needsWriting = false; // guarded by getLock()

    JUCE_DECLARE_NON_COPYABLE (SettingsFile)
};
