// The plug-in's window opened through its real VST3 view in the host harness, on an Xvfb display,
// and read back from the X server.
#include "support/CaseFolder.h"
#include "support/UpdateSettingsFile.h"
#include "tests/editor/HarnessUnderXvfb.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <set>

namespace
{
// The harness gets a mode, a bundle and an output path. The bundle defaults to the built one, and
// other tests pass a different path.
HarnessRun screenshotUnderXvfb (const juce::File& target, const juce::String& bundle = TAVELUNE_BUNDLE_DIR)
{
    return runHarnessUnderXvfb ({ "screenshot", bundle, target.getFullPathName() });
}

// folder binds to caseFolder's path. Declaring it after caseFolder means the reference is bound
// only once caseFolder is constructed.
class Screenshot : public ::testing::Test
{
protected:
    CaseFolder caseFolder;
    const juce::File& folder = caseFolder.get();
};
} // namespace

TEST_F (Screenshot, CapturesTheWindowAtTheSizeThePluginAsksFor)
{
    const auto target = folder.getChildFile ("window.png");
    const auto result = screenshotUnderXvfb (target);
    ASSERT_EQ (result.exitCode, 0) << result.output;
    // The harness reports the captured size, and the image itself must match it.
    EXPECT_TRUE (result.output.contains ("captured 680 x 500")) << result.output;

    const auto image = juce::ImageFileFormat::loadFrom (target);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 680);
    EXPECT_EQ (image.getHeight(), 500);

    // An empty host window is one flat colour; the plug-in's knobs, texts and gradients are not.
    std::set<juce::uint32> colours;
    // Every pixel is read, 680 × 500 = 340,000 in all, to count distinct ARGB values.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            colours.insert (image.getPixelAt (x, y).getARGB());

    // More than 1000 distinct colours shows the plug-in painted, where an empty window would give
    // one.
    EXPECT_GT (colours.size(), 1000u);

    // The test's own settings file was never created, so the plug-in did not use the test's home
    // folder.
    EXPECT_FALSE (getUpdateSettingsFile().exists()) << "the plug-in ran with a home folder of its own";
}

TEST_F (Screenshot, FailuresGetOneErrorLineAndNoImage)
{
    const auto target = folder.getChildFile ("window.png");

    // Each case holds a command, its expected exit code, and the message expected after the
    // "tavelune-host: " prefix.
    struct Case { const char* name; juce::StringArray command; int exitCode; const char* message; };
    // Removing DISPLAY should give exit code 1; leaving out the output path is a usage error, exit
    // code 2.
    const Case cases[] = {
        { "no display", { "env", "-u", "DISPLAY", TAVELUNE_HOST_TOOL, "screenshot", TAVELUNE_BUNDLE_DIR,
                          target.getFullPathName() }, 1, "no X display" },
        { "no output named", { TAVELUNE_HOST_TOOL, "screenshot", TAVELUNE_BUNDLE_DIR }, 2, "screenshot takes" },
    };

    for (const auto& c : cases)
    {
        const auto result = runProgram (c.command);
        EXPECT_EQ (result.exitCode, c.exitCode) << c.name << "\n" << result.output;
        EXPECT_TRUE (result.output.contains ("tavelune-host: " + juce::String (c.message))) << c.name << "\n" << result.output;
        // Whatever failed, no image file may be left behind.
        EXPECT_FALSE (target.exists()) << c.name;
    }

    // The missing bundle runs with a display, so the bundle is the only thing that fails.
    const auto missing = screenshotUnderXvfb (target, "/nonexistent/Tavelune.vst3");
    EXPECT_EQ (missing.exitCode, 1) << missing.output;
    EXPECT_TRUE (missing.output.contains ("tavelune-host: no such bundle")) << missing.output;
    EXPECT_FALSE (target.exists());
}
