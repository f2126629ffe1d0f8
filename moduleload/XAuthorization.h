#pragma once

#include <string>

// What a client shows the X server when it connects: an authorisation protocol's name and data.
struct XAuthorization
{
    std::string name, data;
};

// The MIT-MAGIC-COOKIE-1 entry of the user's authority file ($XAUTHORITY, or ~/.Xauthority) for the
// server at the other end of the socket, looked up as libxcb looks it up; empty where there is none
// (a server may let this user in without one).
XAuthorization findXAuthorization (int connectedSocket, int displayNumber);
