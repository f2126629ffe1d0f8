#pragma once

// Loading the built module as a host's scan does, and what a load leaves behind in this process.
#include <string>

namespace moduleloadtest
{
// The longest a load may take: the module's half second for the X server and the load itself, with
// a margin for a loaded machine. A functional limit, not a speed goal.
constexpr double kLongestLoadSeconds = 2.0;

// The module loaded, asked for its class as a host's scan asks, and unloaded.
void loadAndUseModule();

struct LoadOutcome
{
    double seconds = 0;
    long threadsLeft = 0;     // this process's threads 0.2 s after the load, less those before it
    long descriptorsLeft = 0; // the same for its open file descriptors
};

// One load as loadAndUseModule does it, timed, and what it leaves behind. A load that has not
// returned after 20 s ends the program with the case's name: one that never returns would
// otherwise hold the test until ctest's time-out without saying which case it was.
LoadOutcome measureLoad (const std::string& caseName);

// The module reached the server: it sent a connection set-up in either byte order, protocol 11.
bool startsWithSetUpRequest (const std::string& bytes);
} // namespace moduleloadtest
