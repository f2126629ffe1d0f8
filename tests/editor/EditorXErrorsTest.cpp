// The plug-in's window opened, used, resized and closed through its real VST3 view in the host
// harness, on an Xvfb display with no window manager, where JUCE finds none of the window-manager
// atoms. The harness counts the X errors on the plug-in's own display connection: a host without
// an X error handler of its own would end at the first.
#include "support/UpdateSettingsFile.h"
#include "tests/editor/HarnessUnderXvfb.h"

#include <gtest/gtest.h>

TEST (WindowWithoutWindowManager, OpeningUsingResizingAndClosingRaiseNoXError)
{
    const auto result = runHarnessUnderXvfb ({ "window", TAVELUNE_BUNDLE_DIR });
    EXPECT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.contains ("X errors on the plug-in's display connection: 0\n")) << result.output;

    // What the user did reached the plug-in: every size of the size box, a knob, the mode buttons,
    // the switch and a preset (which alone moves Age).
    EXPECT_TRUE (result.output.contains ("window sizes: 680 x 500, 850 x 625, 340 x 250, 680 x 500\n")) << result.output;

    for (const auto* name : { "Wow Depth", "Noise Mode", "Noise Enabled", "Age" })
        EXPECT_TRUE (result.output.fromFirstOccurrenceOf ("parameters changed from the window:", false, false)
                         .upToFirstOccurrenceOf ("\n", false, false).contains (name)) << name << "\n" << result.output;

    EXPECT_FALSE (getUpdateSettingsFile().exists()) << "the plug-in ran with a home folder of its own";
}

TEST (WindowWithoutWindowManager, FailuresGetOneErrorLine)
{
    struct Case { const char* name; juce::StringArray command; int exitCode; const char* message; };
    const Case cases[] = {
        { "no display", { "env", "-u", "DISPLAY", TAVELUNE_HOST_TOOL, "window", TAVELUNE_BUNDLE_DIR }, 1, "no X display" },
        { "no bundle named", { TAVELUNE_HOST_TOOL, "window" }, 2, "window takes a bundle" },
    };

    for (const auto& c : cases)
    {
        const auto result = runProgram (c.command);
        EXPECT_EQ (result.exitCode, c.exitCode) << c.name << "\n" << result.output;
        EXPECT_TRUE (result.output.contains ("tavelune-host: " + juce::String (c.message))) << c.name << "\n" << result.output;
    }

    const auto missing = runHarnessUnderXvfb ({ "window", "/nonexistent/Tavelune.vst3" });
    EXPECT_EQ (missing.exitCode, 1) << missing.output;
    EXPECT_TRUE (missing.output.contains ("tavelune-host: no such bundle")) << missing.output;
}
