// A disk that fills while a command writes, stood in for by a limit on the size of the files the
// command writes (which needs no rights): every write and the last flush and close are checked, so
// the command fails in one line giving the reason, the old output stays as it was and no temporary
// file is left.
#include "tests/tools/Writers.h"

#include <vector>

TEST (FullDisk, AWriteThatFailsLeavesTheOldOutputAndSaysWhy)
{
    for (const auto writer : kWriters)
    {
        juce::int64 wholeSize = 0;
        {
            const CaseFolder folder;
            writeSine (folder / "in.wav", 2, 0.25);
            const auto whole = folder / "whole";
            const auto run = runProgram (commandWriting (writer, folder, whole));
            ASSERT_EQ (run.exitCode, 0) << nameOf (writer) << "\n" << run.output;
            wholeSize = whole.getSize();
        }

        struct Limit
        {
            const char* name;
            juce::int64 bytes;
            bool enough;
        };

        // A screenshot's size changes a little from run to run, with what the window's animation
        // shows, so only a limit well below it is sure to stop it.
        const bool exactSize = writer != Writer::screenshot;
        std::vector<Limit> limits { { "half of it", wholeSize / 2, false } };

        if (exactSize)
        {
            limits.push_back ({ "all but its last byte", wholeSize - 1, false });
            limits.push_back ({ "exactly its size", wholeSize, true });
        }

        for (const auto& limit : limits)
        {
            const auto caseName = juce::String (nameOf (writer)) + ", a limit of " + limit.name + " ("
                                  + juce::String (limit.bytes) + " of " + juce::String (wholeSize) + " bytes)";
            const CaseFolder folder;
            writeSine (folder / "in.wav", 2, 0.25);
            const auto out = folder / "out";
            ASSERT_TRUE (out.replaceWithText ("an earlier output"));
            const auto before = folderContents (folder.get());

            Launch launch;
            launch.fileSizeLimit = (long) limit.bytes;
            const auto run = runProgram (commandWriting (writer, folder, out), launch);

            if (limit.enough)
            {
                EXPECT_EQ (run.exitCode, 0) << caseName << "\n" << run.output;
                EXPECT_EQ (out.getSize(), wholeSize) << caseName;
                continue;
            }

            EXPECT_EQ (run.exitCode, 1) << caseName << "\n" << run.output;
            const auto errors = errorLinesOf (run.output);
            ASSERT_EQ (errors.size(), 1) << caseName << "\n" << run.output;
            EXPECT_EQ (errors[0], cannotWriteLine (writer, out, "File too large")) << caseName;
            EXPECT_EQ (folderContents (folder.get()), before) << caseName << ": something on disk changed";
        }
    }
}
