// Ctrl-C (SIGINT), SIGTERM and SIGHUP (the terminal closed) stop a command wherever it is, within
// about a second, even where it waits on something that never returns: no output, no temporary
// file or folder left, the exit code a shell expects. A closed pipe on its output ends it the same
// way.
#include "tests/tools/Writers.h"
#include "support/StandInXServer.h"

#include <csignal>

#include <chrono>
#include <functional>
#include <iostream>

namespace
{
struct StopSignal
{
    int number;
    const char* name;
};

const StopSignal kStopSignals[] = { { SIGINT, "SIGINT" }, { SIGTERM, "SIGTERM" }, { SIGHUP, "SIGHUP" } };

// From the signal to the end: the half second a command has to stop by itself before the watchdog
// ends it, and room for a loaded machine.
constexpr auto kLongestStop = std::chrono::seconds (3);

constexpr int kWaitForCommandMs = 60000;

// A case's folder, with the output there before or not, and a folder of its own for temporary
// folders.
struct Scene
{
    CaseFolder folder;
    juce::File output = folder / "out";
    juce::File temporaryFolder = folder / "tmp";
    StandInXServer silentServer { StandInXServer::Behaviour::silent };

    explicit Scene (bool outputThereBefore)
    {
        if (outputThereBefore)
        {
            EXPECT_TRUE (output.replaceWithText ("an earlier output"));
        }

        EXPECT_TRUE (temporaryFolder.createDirectory().wasOk());
    }

    Launch launch (bool onTheSilentServer) const
    {
        Launch launch;
        launch.environment["TMPDIR"] = temporaryFolder.getFullPathName().toStdString();

        if (onTheSilentServer)
            launch.environment["DISPLAY"] = "127.0.0.1:" + std::to_string (silentServer.displayNumber());

        return launch;
    }
};

// Where a command is when the signal comes.
struct Situation
{
    const char* name;
    std::function<juce::StringArray (Scene&)> command;
    bool onTheSilentServer;
    std::function<bool (StartedProgram&, Scene&)> reached; // waits until the command is there
    const char* tool;
};

bool appeared (const juce::File& folder, const juce::String& pattern)
{
    for (int i = 0; i < kWaitForCommandMs / 10; ++i)
    {
        if (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, pattern) > 0)
            return true;

        juce::Thread::sleep (10);
    }

    return false;
}

// A minute of 8-bit audio, rendered a sample at a time: long after its first progress line,
// which says the render and its temporary file have begun.
juce::StringArray longRender (Scene& scene)
{
    const auto input = writeSine (scene.folder / "in.wav", 1, 60.0, 48000.0, 8);
    return harnessCommand ({ "render", bundle(), input.getFullPathName(), scene.output.getFullPathName(), "--block", "1" });
}

const Situation kSituations[] = {
    { "render, between two blocks", longRender, false,
      [] (StartedProgram& program, Scene&) { return program.waitForOutput ("rendering 0%", kWaitForCommandMs); },
      "tavelune-host" },
    { "screenshot, opening its window", [] (Scene& scene) { return commandWriting (Writer::screenshot, scene.folder, scene.output); },
      false, [] (StartedProgram&, Scene& scene) { return appeared (scene.temporaryFolder, "tavelune-screenshot-home*"); },
      "tavelune-host" },
    { "screenshot, waiting on an X server that never answers",
      [] (Scene& scene) { return commandWriting (Writer::screenshot, scene.folder, scene.output); },
      true, [] (StartedProgram&, Scene& scene) { return scene.silentServer.waitForConnections (1, std::chrono::milliseconds (kWaitForCommandMs)) > 0; },
      "tavelune-host" },
    { "window, waiting on an X server that never answers", [] (Scene&) { return harnessCommand ({ "window", bundle() }); },
      true, [] (StartedProgram&, Scene& scene) { return scene.silentServer.waitForConnections (1, std::chrono::milliseconds (kWaitForCommandMs)) > 0; },
      "tavelune-host" },
    { "demo signal tool, making its signal",
      [] (Scene& scene) { return juce::StringArray { TAVELUNE_DEMO_SIGNAL_TOOL, scene.output.getFullPathName(), "120" }; },
      false, [] (StartedProgram&, Scene& scene) { return appeared (scene.folder.get(), "out.tmp-*"); },
      "tavelune-demo-signal" },
};
} // namespace

TEST (StopSignal, StopsACommandWhereverItIsAndLeavesEverythingAsItWas)
{
    for (const auto& situation : kSituations)
    {
        for (const auto& stopSignal : kStopSignals)
        {
            for (const bool outputThereBefore : { true, false })
            {
                const auto caseName = juce::String (stopSignal.name) + ", " + situation.name
                                      + (outputThereBefore ? ", output there before" : ", new output");
                Scene scene (outputThereBefore);
                const auto command = situation.command (scene);
                const auto before = folderContents (scene.folder.get());

                StartedProgram program (command, scene.launch (situation.onTheSilentServer));
                ASSERT_TRUE (situation.reached (program, scene)) << caseName;

                const auto sent = std::chrono::steady_clock::now();
                program.sendSignal (stopSignal.number);
                const auto run = program.finish (kWaitForCommandMs);
                const auto took = std::chrono::steady_clock::now() - sent;

                std::cout << "stopped in " << std::chrono::duration_cast<std::chrono::milliseconds> (took).count()
                          << " ms: " << caseName << "\n";
                EXPECT_LT (took, kLongestStop) << caseName;
                EXPECT_EQ (run.exitCode, 128 + stopSignal.number) << caseName << "\n" << run.output;
                const auto errors = errorLinesOf (run.output);
                ASSERT_EQ (errors.size(), 1) << caseName << "\n" << run.output;
                EXPECT_EQ (errors[0], juce::String (situation.tool) + ": stopped by " + stopSignal.name) << caseName;
                EXPECT_FALSE (run.output.contains ("rendering 100%")) << caseName << "\n" << run.output;
                EXPECT_EQ (folderContents (scene.folder.get()), before) << caseName << ": something on disk changed";
            }
        }
    }
}

// As "render ... 2>&1 | head -c 20": the reader goes, and the render's next progress line meets a
// closed pipe. The render ends there as SIGPIPE ends a program, with its temporary file removed.
TEST (StopSignal, AClosedPipeOnTheOutputEndsARender)
{
    Scene scene (true);
    const auto command = longRender (scene);
    const auto before = folderContents (scene.folder.get());

    StartedProgram program (command, scene.launch (false));
    ASSERT_TRUE (program.waitForOutput ("rendering 0%", kWaitForCommandMs));
    program.closeOutput();
    const auto run = program.finish (kWaitForCommandMs);

    EXPECT_EQ (run.exitCode, 128 + SIGPIPE) << run.output;
    EXPECT_EQ (folderContents (scene.folder.get()), before) << "something on disk changed";
}
