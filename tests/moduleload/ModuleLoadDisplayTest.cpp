// Loading the built module where DISPLAY names an X server: the module creates the window-manager
// atoms on a server that answers (the program runs under xvfb-run, whose server has no window
// manager), reaches a server through every form of display name, and still makes working instances
// after loads on a server that stays silent. ModuleLoadBoundTest.cpp holds how long a load may take
// and what it may leave behind.
#include "moduleload/ModuleLoading.h"
#include "moduleload/ScopedEnvironment.h"
#include "support/StandInXServer.h"
#include "vst3/Vst3PluginHost.h"

#include <gtest/gtest.h>

// Last: its macros (None, Bool) would rename what the headers above declare.
#include <X11/Xlib.h>

using namespace moduleloadtest;
using namespace vst3test;

namespace
{
const char* const kWindowManagerAtoms[] = {
    "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
    "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"
};

std::string tcpDisplay (const StandInXServer& server)
{
    return "127.0.0.1:" + std::to_string (server.displayNumber());
}

using Behaviour = StandInXServer::Behaviour;
using Endpoint = StandInXServer::Endpoint;
} // namespace

TEST (ModuleLoadWithDisplay, CreatesTheWindowManagerAtomsOnAServerThatAnswers)
{
    Display* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr) << "runs under xvfb-run";

    for (const auto* name : kWindowManagerAtoms)
        ASSERT_EQ (XInternAtom (display, name, True), (Atom) None) << name << " exists before the load";

    loadAndUseModule();

    for (const auto* name : kWindowManagerAtoms)
        EXPECT_NE (XInternAtom (display, name, True), (Atom) None) << name;

    XCloseDisplay (display);
}

TEST (ModuleLoadWithDisplay, EveryFormOfDisplayNameReachesTheServer)
{
    StandInXServer server (Behaviour::silent);
    const auto number = std::to_string (server.displayNumber());

    struct Case { std::string display; Endpoint endpoint; };
    const Case cases[] = {
        { "127.0.0.1:" + number, Endpoint::tcp },
        { "localhost:" + number + ".0", Endpoint::tcp },
        { "tcp/127.0.0.1:" + number, Endpoint::tcp },
        { "inet/127.0.0.1:" + number + ".1", Endpoint::tcp },
        { ":" + number, Endpoint::abstractSocket },
        { "unix:" + number + ".0", Endpoint::abstractSocket },
        { "unix/:" + number, Endpoint::abstractSocket },
        { server.socketFile(), Endpoint::socketFile },
        { server.socketFile() + ".1", Endpoint::socketFile },
    };

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        {
            ScopedEnvironment display ("DISPLAY", cases[i].display);
            loadAndUseModule();
        }

        const auto connections = server.waitForClosedConnections (i + 1);
        ASSERT_EQ (connections.size(), i + 1) << cases[i].display;
        EXPECT_EQ (connections[i].endpoint, cases[i].endpoint) << cases[i].display;
        EXPECT_TRUE (startsWithSetUpRequest (connections[i].received)) << cases[i].display;
    }
}

// A host that unloads the module while the server it tried still holds the connection open, then
// loads it again: nothing of the first loads is left to run.
TEST (ModuleLoadWithDisplay, UnloadedAndLoadedAgainWhileTheServerStaysSilent)
{
    StandInXServer server (Behaviour::silent);
    {
        ScopedEnvironment display ("DISPLAY", tcpDisplay (server));
        loadAndUseModule();
        loadAndUseModule();
    }

    EXPECT_EQ (server.waitForClosedConnections (2).size(), 2u);

    // The module loaded again still makes instances that process audio. (On the display that
    // answers: an instance starts JUCE's message thread, whose own connection waits on a silent
    // server for ever.)
    Vst3Module module;
    auto factory = module.createFactory();
    PluginInstance instance (*factory);
    ASSERT_TRUE (instance.startProcessing (48000.0, 256));
    StereoProcessData block (256);
    EXPECT_EQ (instance.processor->process (block.data), kResultOk);
    instance.stopProcessing();
}
