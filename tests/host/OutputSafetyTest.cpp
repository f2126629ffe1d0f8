// What the harness's outputs may replace: only a regular file, never one of the command's inputs,
// and through a symbolic link only the file the link names. A refusal changes nothing on disk.
#include "tests/host/HarnessFixture.h"

#include <sys/stat.h>

#include <functional>

namespace
{
// The three commands that write a file, writing to out; the input WAV is in.wav in the folder.
enum class Writer { render, stateSave, screenshot };

// Gives the command's name as it appears in each case's failure message. The empty string after
// the switch is reached only for a value outside the enum.
const char* nameOf (Writer writer)
{
    switch (writer)
    {
        case Writer::render:     return "render";
        case Writer::stateSave:  return "state --save";
        case Writer::screenshot: return "screenshot";
    }
    return "";
}

// Only render reads in.wav, so a render case must write that file first. state --save and
// screenshot take only the bundle and the output path.
juce::StringArray commandWriting (Writer writer, const CaseFolder& folder, const juce::File& out)
{
    switch (writer)
    {
        case Writer::render:     return { "render", bundle(), (folder / "in.wav").getFullPathName(), out.getFullPathName() };
        case Writer::stateSave:  return { "state", bundle(), "--save", out.getFullPathName() };
        case Writer::screenshot: return { "screenshot", bundle(), out.getFullPathName() };
    }
    return {};
}

// "cannot write [state file ]OUT: reason", the harness's line for a refused output.
juce::String refusal (Writer writer, const juce::File& out, const juce::String& reason)
{
    // Only state --save puts "state file " before the path. For example, render onto <folder>/out
    // refused as a folder gives "tavelune-host: cannot write <folder>/out: it is a folder". The
    // same case under state --save gives "tavelune-host: cannot write state file <folder>/out: it
    // is a folder".
    return juce::String ("tavelune-host: cannot write ") + (writer == Writer::stateSave ? "state file " : "")
           + out.getFullPathName() + ": " + reason;
}

// Lists the folder, runs the command, then requires exit code 1, exactly one error line equal to
// expectedLine, and an unchanged listing. A failed ASSERT returns from this helper only, so the
// calling loop goes on to its next case.
void expectRefusedAndNothingChanged (const CaseFolder& folder, const juce::StringArray& command,
                                     const juce::String& expectedLine, const juce::String& caseName)
{
    const auto before = folderContents (folder.get());
    const auto run = runHarness (command);

    EXPECT_EQ (run.exitCode, 1) << caseName << "\n" << run.output;
    const auto errors = errorLinesOf (run.output);
    // Asserted rather than expected, so errors[0] is never read when the harness printed no error
    // line.
    ASSERT_EQ (errors.size(), 1) << caseName << "\n" << run.output;
    EXPECT_EQ (errors[0], expectedLine) << caseName;
    EXPECT_EQ (folderContents (folder.get()), before) << caseName << ": something on disk changed";
}

// stat follows symbolic links, so a link reports its target's mode. status starts zeroed, so a
// path that stat cannot read gives 0.
mode_t modeOf (const juce::File& file)
{
    struct stat status {};
    ::stat (file.getFullPathName().toRawUTF8(), &status);
    // Masking with 07777 keeps the permission, set-id and sticky bits and drops the file-type
    // bits.
    return status.st_mode & 07777;
}
} // namespace

TEST (OutputSafety, WhatIsNotARegularFileIsRefused)
{
    // make builds the obstacle at out and reports whether it managed to. reason is the tail of the
    // refusal line the harness must print.
    struct Obstacle
    {
        const char* name;
        std::function<bool (const CaseFolder&, const juce::File& out)> make;
        const char* reason;
    };

    // A link is judged by what it names: a link to a folder or a FIFO is refused for the same
    // reason as the folder or FIFO itself. Only a link to nothing has its own reason.
    const Obstacle obstacles[] = {
        { "empty folder", [] (auto&, auto& out) { return out.createDirectory().wasOk(); }, "it is a folder" },
        { "folder holding a file", [] (auto&, auto& out)
          { return out.createDirectory().wasOk() && out.getChildFile ("kept.txt").replaceWithText ("kept"); },
          "it is a folder" },
        { "FIFO", [] (auto&, auto& out) { return makeFifo (out); }, "it is a FIFO" },
        { "socket", [] (auto&, auto& out) { return makeSocket (out); }, "it is a socket" },
        { "link to nothing", [] (auto& folder, auto& out) { return makeSymbolicLink (out, folder / "none.wav"); },
          "it is a symbolic link to nothing" },
        { "link to a folder", [] (auto& folder, auto& out)
          { return (folder / "sub").createDirectory().wasOk() && makeSymbolicLink (out, folder / "sub"); },
          "it is a folder" },
        { "link to a FIFO", [] (auto& folder, auto& out)
          { return makeFifo (folder / "fifo") && makeSymbolicLink (out, folder / "fifo"); },
          "it is a FIFO" },
    };

    // Every writer meets every obstacle, giving 3 × 7 = 21 cases. Each case runs in a new folder,
    // so nothing one case leaves affects the next.
    for (const auto writer : { Writer::render, Writer::stateSave, Writer::screenshot })
    {
        for (const auto& obstacle : obstacles)
        {
            const auto caseName = juce::String (nameOf (writer)) + " onto " + obstacle.name;
            const CaseFolder folder;
            writeSine (folder / "in.wav", 2, 0.1);
            const auto out = folder / "out";
            // The test stops if the obstacle cannot be built, so a refusal is never checked
            // against a path that was never set up.
            ASSERT_TRUE (obstacle.make (folder, out)) << caseName;

            expectRefusedAndNothingChanged (folder, commandWriting (writer, folder, out),
                                            refusal (writer, out, obstacle.reason), caseName);
        }
    }
}

// Compared as files, not as names: another name, a link or a linked folder for an input is that input.
TEST (OutputSafety, AnInputIsNeverAnOutput)
{
    // output builds the path the render writes to. sameAs says which input the refusal must cite.
    // withState adds --state to the command.
    struct Case
    {
        const char* name;
        std::function<juce::File (const CaseFolder&)> output; // made in the folder
        const char* sameAs;
        bool withState;
    };

    // The hard link has its own name but is the same file. "here" is a link to the case folder
    // itself, so here/in.wav reaches in.wav through a linked folder.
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
            // The state file is saved by the harness itself. If that save fails, the test stops
            // before the render case is tried.
            ASSERT_EQ (runHarness ({ "state", bundle(), "--save", state.getFullPathName() }).exitCode, 0) << c.name;
        }

        const auto out = c.output (folder);
        juce::StringArray command { "render", bundle(), input.getFullPathName(), out.getFullPathName() };

        if (c.withState)
            command.addArray ({ "--state", state.getFullPathName() });

        // The refusal names the input's own path, not out. For "a hard link to the input", the
        // expected line is "tavelune-host: cannot write <folder>/also.wav: it is the same file as
        // the input <folder>/in.wav".
        const auto named = juce::String (c.sameAs) == "input" ? input : state;
        expectRefusedAndNothingChanged (folder, command,
                                        refusal (Writer::render, out, "it is the same file as the " + juce::String (c.sameAs)
                                                                          + " " + named.getFullPathName()),
                                        c.name);
    }
}

// A link is followed: the file it names gets the output and the link stays a link. A plain file is
// replaced, with the modes any new file gets, and nothing else is left beside it.
TEST (OutputSafety, ALinkIsFollowedAndARegularFileReplaced)
{
    // Covers render and state --save only, each through a link and straight onto the file, giving
    // 4 cases.
    for (const auto writer : { Writer::render, Writer::stateSave })
    {
        for (const bool throughLink : { true, false })
        {
            const auto caseName = juce::String (nameOf (writer)) + (throughLink ? " through a link" : " onto a file");
            const CaseFolder folder;
            writeSine (folder / "in.wav", 2, 0.1);
            // The target sits alone in sub, so sub's listing shows anything the write leaves
            // beside it.
            const auto target = folder / "sub/target";
            ASSERT_TRUE ((folder / "sub").createDirectory().wasOk());
            ASSERT_TRUE (target.replaceWithText ("old contents"));
            // The target was just created by this process, so its mode is the one any new file
            // gets here. The replaced output must end with that mode.
            const auto modeOfANewFile = modeOf (target);
            const auto out = throughLink ? folder / "link" : target;

            if (throughLink)
            {
                ASSERT_TRUE (makeSymbolicLink (out, target));
            }

            const auto before = folderContents (folder.get());
            const auto run = runHarness (commandWriting (writer, folder, out));
            ASSERT_EQ (run.exitCode, 0) << caseName << "\n" << run.output;

            // Without a link the count is 0 both before and after. With a link it is 1 both times,
            // so the link was neither removed nor doubled.
            EXPECT_EQ (folderContents (folder.get()).count ("link"), before.count ("link")) << caseName;

            if (throughLink)
            {
                EXPECT_EQ (folderContents (folder.get()).at ("link"), before.at ("link")) << caseName << ": the link changed";
            }

            // Exactly one entry, the target itself, means no temporary or other file is left in
            // sub after the write.
            EXPECT_EQ (folderContents (folder / "sub").size(), 1u) << caseName << ": something was left beside the target";
            EXPECT_EQ (modeOf (target), modeOfANewFile) << caseName;

            if (writer == Writer::render)
            {
                EXPECT_NE (readWav (target), nullptr) << caseName;
            }
            else
            {
                // The saved state must load again from the path the link led to.
                EXPECT_EQ (runHarness ({ "state", bundle(), "--load", target.getFullPathName() }).exitCode, 0) << caseName;
            }
        }
    }
}
