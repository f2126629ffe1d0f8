// What the tools' outputs may replace: only a regular file, never one of the command's inputs, and
// through a symbolic link only the file the link names. A refusal changes nothing on disk. The
// host harness's outputs and the demo signal tool's follow the same rules.
#include "tests/tools/Writers.h"

#include <juce_graphics/juce_graphics.h>

#include <sys/stat.h>

#include <functional>

namespace
{
// Uses runProgram rather than runHarness, so the same check serves commands of the demo signal
// tool as well as the harness's.
void expectRefusedAndNothingChanged (const CaseFolder& folder, const juce::StringArray& command,
                                     const juce::String& expectedLine, const juce::String& caseName)
{
    const auto before = folderContents (folder.get());
    const auto run = runProgram (command);

    EXPECT_EQ (run.exitCode, 1) << caseName << "\n" << run.output;
    const auto errors = errorLinesOf (run.output);
    ASSERT_EQ (errors.size(), 1) << caseName << "\n" << run.output;
    EXPECT_EQ (errors[0], expectedLine) << caseName;
    EXPECT_EQ (folderContents (folder.get()), before) << caseName << ": something on disk changed";
}

// status is zero-initialised, and the mask keeps the permission bits together with setuid, setgid
// and sticky while dropping the file-type bits. For example, a regular file of mode 0100640 yields
// 0640.
mode_t modeOf (const juce::File& file)
{
    struct stat status {};
    ::stat (file.getFullPathName().toRawUTF8(), &status);
    return status.st_mode & 07777;
}

// Whether file holds what the writer writes, read back as its users read it.
bool holdsOutputOf (Writer writer, const juce::File& file)
{
    // Render and demo signal outputs are checked by opening them as WAV, the state file by loading
    // it back through the harness, and the screenshot with JUCE's image loader.
    switch (writer)
    {
        case Writer::render:
        case Writer::demoSignal: return readWav (file) != nullptr;
        case Writer::stateSave:  return runHarness ({ "state", bundle(), "--load", file.getFullPathName() }).exitCode == 0;
        case Writer::screenshot: return juce::ImageFileFormat::loadFrom (file).isValid();
    }
    // Reached only for a value outside the listed writers.
    return false;
}
} // namespace

TEST (OutputSafety, WhatIsNotARegularFileIsRefused)
{
    struct Obstacle
    {
        const char* name;
        std::function<bool (const CaseFolder&, const juce::File& out)> make;
        // When true, a slash is appended to the output path before it is given.
        bool givenWithASlash; // the output named as "out/"
        const char* reason;
    };

    // Used by the obstacle where nothing stands at out, so the refusal can come only from the
    // trailing slash.
    const auto nothing = [] (auto&, auto&) { return true; };

    const Obstacle obstacles[] = {
        { "empty folder", [] (auto&, auto& out) { return out.createDirectory().wasOk(); }, false, "it is a folder" },
        { "folder holding a file", [] (auto&, auto& out)
          { return out.createDirectory().wasOk() && out.getChildFile ("kept.txt").replaceWithText ("kept"); },
          false, "it is a folder" },
        { "FIFO", [] (auto&, auto& out) { return makeFifo (out); }, false, "it is a FIFO" },
        { "socket", [] (auto&, auto& out) { return makeSocket (out); }, false, "it is a socket" },
        { "link to nothing", [] (auto& folder, auto& out) { return makeSymbolicLink (out, folder / "none.wav"); },
          false, "it is a symbolic link to nothing" },
        { "link to a folder", [] (auto& folder, auto& out)
          { return (folder / "sub").createDirectory().wasOk() && makeSymbolicLink (out, folder / "sub"); },
          false, "it is a folder" },
        { "link to a FIFO", [] (auto& folder, auto& out)
          { return makeFifo (folder / "fifo") && makeSymbolicLink (out, folder / "fifo"); },
          false, "it is a FIFO" },
        { "new name ending in a slash", nothing, true, "a name ending in a slash names a folder" },
        { "file's name ending in a slash", [] (auto&, auto& out) { return out.replaceWithText ("kept"); },
          true, "a name ending in a slash names a folder" },
    };

    for (const auto writer : kWriters)
    {
        for (const auto& obstacle : obstacles)
        {
            const auto caseName = juce::String (nameOf (writer)) + " onto " + obstacle.name;
            const CaseFolder folder;
            writeSine (folder / "in.wav", 2, 0.1);
            const auto out = folder / "out";
            // A setup step that fails is caught here, so it cannot be mistaken for the program's
            // refusal.
            ASSERT_TRUE (obstacle.make (folder, out)) << caseName;
            const auto given = out.getFullPathName() + (obstacle.givenWithASlash ? "/" : "");

            expectRefusedAndNothingChanged (folder, commandWriting (writer, folder, given),
                                            cannotWriteLine (writer, given, obstacle.reason), caseName);
        }
    }
}

// Compared as files, not as names: another name, a link or a linked folder for an input is that input.
TEST (OutputSafety, AnInputIsNeverAnOutput)
{
    struct Case
    {
        const char* name;
        std::function<juce::File (const CaseFolder&)> output; // made in the folder
        const char* sameAs;
        // When true, a state file is saved first and passed to the render with --state.
        bool withState;
    };

    const Case cases[] = {
        { "the input's own path", [] (auto& folder) { return folder / "in.wav"; }, "input", false },
        { "a hard link to the input", [] (auto& folder)
          { makeHardLink (folder / "also.wav", folder / "in.wav"); return folder / "also.wav"; }, "input", false },
        { "a symbolic link to the input", [] (auto& folder)
          { makeSymbolicLink (folder / "link.wav", folder / "in.wav"); return folder / "link.wav"; }, "input", false },
        { "the input through a linked folder", [] (auto& folder)
          { makeSymbolicLink (folder / "here", folder.get()); return folder / "here/in.wav"; }, "input", false },
        { "the state file", [] (auto& folder) { return folder / "state.bin"; }, "state file", true },
        { "a symbolic link to the state file", [] (auto& folder)
          { makeSymbolicLink (folder / "link.bin", folder / "state.bin"); return folder / "link.bin"; }, "state file", true },
    };

    for (const auto& c : cases)
    {
        const CaseFolder folder;
        const auto input = writeSine (folder / "in.wav", 2, 0.1);
        (folder / "sub").createDirectory();
        const auto state = folder / "state.bin";

        if (c.withState)
        {
            ASSERT_EQ (runHarness ({ "state", bundle(), "--save", state.getFullPathName() }).exitCode, 0) << c.name;
        }

        const auto out = c.output (folder);
        auto command = commandWriting (Writer::render, folder, out);

        if (c.withState)
            command.addArray ({ "--state", state.getFullPathName() });

        // The expected line names the real input or state file, not the path given as the output.
        // For example, an output of link.wav is reported as the same file as in.wav.
        const auto named = juce::String (c.sameAs) == "input" ? input : state;
        expectRefusedAndNothingChanged (folder, command,
                                        cannotWriteLine (Writer::render, out, "it is the same file as the " + juce::String (c.sameAs)
                                                                                  + " " + named.getFullPathName()),
                                        c.name);
    }
}

// A link is followed: the file it names gets the output and the link stays a link. A plain file is
// replaced and keeps its permission bits; a new file gets those of any new file. Nothing else is
// left beside it.
TEST (OutputSafety, ALinkIsFollowedAndARegularFileReplaced)
{
    // umask can only be read by setting a new value, so it is set to 0 and then restored at once.
    const auto umask = ::umask (0);
    ::umask (umask);
    // For example, a umask of 022 gives 0666 & ~022 = 0644.
    const auto modeOfANewFile = 0666 & ~umask;
    // 0640 differs from the 0644 that a umask of 022 gives, so a replaced file that took a new
    // file's mode would fail the check.
    const mode_t modeOfTheOldFile = 0640;

    enum class Place { ontoAFile, throughALink, newFile };

    for (const auto writer : kWriters)
    {
        for (const auto place : { Place::ontoAFile, Place::throughALink, Place::newFile })
        {
            const auto caseName = juce::String (nameOf (writer))
                                  + (place == Place::ontoAFile ? " onto a file" : place == Place::throughALink ? " through a link" : " as a new file");
            const CaseFolder folder;
            writeSine (folder / "in.wav", 2, 0.1);
            // The target sits in its own folder, so the count of entries in sub shows anything
            // left beside it.
            const auto target = folder / "sub/target";
            ASSERT_TRUE ((folder / "sub").createDirectory().wasOk());

            if (place != Place::newFile)
            {
                ASSERT_TRUE (target.replaceWithText ("old contents"));
                ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), modeOfTheOldFile), 0);
            }

            const auto out = place == Place::throughALink ? folder / "link" : target;

            if (place == Place::throughALink)
            {
                ASSERT_TRUE (makeSymbolicLink (out, target));
            }

            const auto before = folderContents (folder.get());
            const auto run = runProgram (commandWriting (writer, folder, out));
            ASSERT_EQ (run.exitCode, 0) << caseName << "\n" << run.output;

            // The link is present before only in the throughALink case, so this check covers every
            // place: no link appears and none disappears.
            EXPECT_EQ (folderContents (folder.get()).count ("link"), before.count ("link")) << caseName;

            if (place == Place::throughALink)
            {
                EXPECT_EQ (folderContents (folder.get()).at ("link"), before.at ("link")) << caseName << ": the link changed";
            }

            // One entry, the target itself, means any temporary file was renamed or removed.
            EXPECT_EQ (folderContents (folder / "sub").size(), 1u) << caseName << ": something was left beside the target";
            EXPECT_EQ (modeOf (target), place == Place::newFile ? modeOfANewFile : modeOfTheOldFile) << caseName;
            EXPECT_TRUE (holdsOutputOf (writer, target)) << caseName;
        }
    }
}

// Any name the file system takes is taken, up to its 255 bytes, though the temporary file's name
// beside it is longer; a longer one is refused as the file system refuses it.
TEST (OutputSafety, AnyNameTheFileSystemTakesIsTaken)
{
    for (const auto writer : kWriters)
    {
        // 255 bytes is the limit checked here. 245 is a name under it, and 256 is one byte over,
        // which must be refused.
        for (const int length : { 245, 255, 256 })
        {
            const auto caseName = juce::String (nameOf (writer)) + " to a name of " + juce::String (length) + " bytes";
            const CaseFolder folder;
            writeSine (folder / "in.wav", 2, 0.1);
            const auto out = folder / juce::String::repeatedString ("n", length);

            if (length > 255)
            {
                expectRefusedAndNothingChanged (folder, commandWriting (writer, folder, out),
                                                cannotWriteLine (writer, out, "File name too long"), caseName);
                continue;
            }

            const auto run = runProgram (commandWriting (writer, folder, out));
            ASSERT_EQ (run.exitCode, 0) << caseName << "\n" << run.output;
            // Two entries, in.wav and the output, mean nothing temporary was left behind.
            EXPECT_EQ (folderContents (folder.get()).size(), 2u) << caseName << ": something was left beside it";
            EXPECT_TRUE (holdsOutputOf (writer, out)) << caseName;
        }
    }
}
