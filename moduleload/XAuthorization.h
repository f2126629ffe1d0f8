#pragma once

#include "moduleload/LoadDeadline.h"

#include <string>

// What a client shows the X server when it connects: an authorisation protocol's name and data.
struct XAuthorization
{
    std::string name, data;
};

// The MIT-MAGIC-COOKIE-1 entry of the user's authority file ($XAUTHORITY, or ~/.Xauthority) for the
// server at the other end of the socket, found as libxcb finds it; empty where there is none (a
// server may let this user in without one). Reading the file counts against the deadline.
XAuthorization findXAuthorization (int connectedSocket, int displayNumber, const LoadDeadline& deadline);
