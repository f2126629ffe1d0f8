// The window pictures that tavelune-editor-shots draws (docs/window.png among them) are the same bytes
// on every run, so that drawing them again changes nothing while the window's look stays as it is.
#include "support/CaseFolder.h"
#include "support/FileBytes.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace
{
int runEditorShots (const juce::File& folder)
{
    juce::ChildProcess process;
    if (! process.start (juce::StringArray { TAVELUNE_EDITOR_SHOTS_TOOL, folder.getFullPathName() }))
        return -1;

    process.readAllProcessOutput();
    process.waitForProcessToFinish (120000);
    return (int) process.getExitCode();
}

class EditorShots : public ::testing::Test
{
protected:
    CaseFolder caseFolder;
    const juce::File& folder = caseFolder.get();
};
} // namespace

TEST_F (EditorShots, TwoRunsGiveTheSameBytes)
{
    const auto first = folder.getChildFile ("first"), second = folder.getChildFile ("second");

    ASSERT_EQ (runEditorShots (first), 0);
    ASSERT_EQ (runEditorShots (second), 0);

    for (auto name : { "editor-50.png", "editor-75.png", "editor-100.png", "editor-125.png" })
    {
        const auto bytes = readFileBytes (first.getChildFile (name).getFullPathName().toStdString());
        EXPECT_GT (bytes.size(), 1000u) << name;
        EXPECT_TRUE (bytes == readFileBytes (second.getChildFile (name).getFullPathName().toStdString())) << name;
    }
}
