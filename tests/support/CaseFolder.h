#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

// A folder of a test case's own, removed with everything in it afterwards.
class CaseFolder
{
public:
    CaseFolder() { EXPECT_TRUE (folder.createDirectory()) << folder.getFullPathName(); }

    ~CaseFolder()
    {
        // Links in it are removed, not followed, and whatever stands there goes too.
        std::error_code error;
        std::filesystem::remove_all (folder.getFullPathName().toStdString(), error);
    }

    const juce::File& get() const { return folder; }
    juce::File operator/ (const juce::String& name) const { return folder.getChildFile (name); }

private:
    juce::TemporaryFile folderName;
    juce::File folder = folderName.getFile();

    JUCE_DECLARE_NON_COPYABLE (CaseFolder)
};
