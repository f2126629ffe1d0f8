// The commands that show no window need no X display: where DISPLAY names a server that accepts
// connections and never answers, they do their work without ever connecting to it.
#include "tests/tools/HarnessFixture.h"
#include "support/StandInXServer.h"

namespace
{
// Far longer than any of these commands takes; a command that waits on the server runs into it.
constexpr int kLongestRunMs = 30000;

// Time for the stand-in to take a connection a finished command may have made.
constexpr std::chrono::milliseconds kConnectionSeen { 200 };
} // namespace

TEST (XServer, CommandsWithoutAWindowNeverWaitOnIt)
{
    const CaseFolder folder;
    const auto input = writeSine (folder / "in.wav", 2, 0.1);
    const auto state = (folder / "state.bin").getFullPathName();

    struct Case { const char* name; juce::StringArray args; const char* printed; };
    const Case cases[] = {
        { "info", { "info", bundle() }, "name: Tavelune" },
        { "state --save", { "state", bundle(), "--save", state }, "saved " },
        { "state --load", { "state", bundle(), "--load", state }, "Wow Depth: 35.0" },
        { "render", { "render", bundle(), input.getFullPathName(), (folder / "out.wav").getFullPathName(), "--state", state },
          "rendered 4800 samples" },
    };

    StandInXServer server (StandInXServer::Behaviour::silent);
    Launch launch;
    launch.environment["DISPLAY"] = "127.0.0.1:" + std::to_string (server.displayNumber());

    for (const auto& c : cases)
    {
        const auto run = runHarness (c.args, launch, kLongestRunMs);
        EXPECT_EQ (run.exitCode, 0) << c.name << "\n" << run.output;
        EXPECT_TRUE (run.output.contains (c.printed)) << c.name << "\n" << run.output;
        EXPECT_EQ (server.waitForConnections (1, kConnectionSeen), 0u) << c.name << " connected to the X server";
    }
}
