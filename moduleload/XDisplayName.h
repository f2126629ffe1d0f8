#pragma once

#include <optional>
#include <string>

// Where an X display name (DISPLAY) says the server listens, read as libxcb reads it:
// "[protocol/][host]:number[.screen]", or the path of a socket, "/path[.screen]".
struct XDisplayName
{
    std::string protocol;   // "tcp", "inet", "inet6", "unix", or empty when none is given
    std::string host;       // empty, or "unix", for this machine's own socket
    std::string socketPath; // set for the path form only
    int number = 0;
};

std::optional<XDisplayName> parseXDisplayName (const char* name);
