// Ctrl-C (SIGINT) and SIGTERM stop a render part way: no output, no temporary file, the exit code a
// shell expects.
#include "tests/host/HarnessFixture.h"

#include <csignal>

TEST (StopSignal, StopsARenderAndLeavesTheOutputPathAsItWas)
{
    struct Case { const char* name; int signalNumber; int exitCode; const char* line; bool outputExists; };
    const Case cases[] = {
        { "SIGINT, new output", SIGINT, 130, "tavelune-host: stopped by SIGINT", false },
        { "SIGINT, output there before", SIGINT, 130, "tavelune-host: stopped by SIGINT", true },
        { "SIGTERM, new output", SIGTERM, 143, "tavelune-host: stopped by SIGTERM", false },
        { "SIGTERM, output there before", SIGTERM, 143, "tavelune-host: stopped by SIGTERM", true },
    };

    for (const auto& c : cases)
    {
        const CaseFolder folder;
        // A minute of 8-bit audio, rendered a sample at a time: long after its first progress line,
        // which says the render and its temporary file have begun.
        const auto input = writeSine (folder / "in.wav", 1, 60.0, 48000.0, 8);
        const auto output = folder / "out.wav";

        if (c.outputExists)
        {
            ASSERT_TRUE (output.replaceWithText ("an earlier render"));
        }

        const auto before = folderContents (folder.get());
        StartedHarness harness ({ "render", bundle(), input.getFullPathName(), output.getFullPathName(), "--block", "1" });

        ASSERT_TRUE (harness.waitForOutput ("rendering 0%")) << c.name;
        harness.sendSignal (c.signalNumber);
        const auto run = harness.finish();

        EXPECT_EQ (run.exitCode, c.exitCode) << c.name << "\n" << run.output;
        EXPECT_FALSE (run.output.contains ("rendering 100%")) << c.name << "\n" << run.output;
        const auto errors = errorLinesOf (run.output);
        ASSERT_EQ (errors.size(), 1) << c.name << "\n" << run.output;
        EXPECT_EQ (errors[0], c.line) << c.name;
        EXPECT_EQ (folderContents (folder.get()), before) << c.name << ": something on disk changed";
    }
}
